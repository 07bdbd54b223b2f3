#include "host_settings.h"

#include "platform/config/settings.h"

namespace host {

HostSettings LoadHostSettings() {
    HostSettings s;
    s.connection.server = config::Setting("CTB_SERVER");
    s.connection.userName = config::Setting("CTB_DB_USER", "ana");
    s.connection.password = config::Setting("CTB_DB_PASSWORD");
    s.rolePassword = config::Setting("CTB_ROLE_PASSWORD");
    return s;
}

} // namespace host
