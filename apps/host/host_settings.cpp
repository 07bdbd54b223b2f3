/*
 * Reads the host's connection settings and tells whether they are enough to open a session.
 * Loading does not judge the values, so a window can show incomplete ones for editing; the check
 * is a separate step, made when a connection is opened.
 */
#include "host_settings.h"

#include "platform/config/settings.h"

namespace host {

HostSettings LoadHostSettings() {
    // Comes first so that an unusable settings file throws before a value is read.
    config::CheckSettingsFile();
    HostSettings s;
    s.connection.server = config::Setting("CTB_SERVER");
    s.connection.userName = config::Setting("CTB_DB_USER");
    s.connection.password = config::Setting("CTB_DB_PASSWORD");
    s.rolePassword = config::Setting("CTB_ROLE_PASSWORD");
    return s;
}

std::string SettingsProblem(const db::ConnectionSettings& connection) {
    // Only the first problem is told. An empty password is not one of them and passes.
    if (connection.server.empty())
        return "Informe o servidor do banco de dados (CTB_SERVER ou --server).";
    if (connection.userName.empty())
        return "Informe o usuário do banco de dados (CTB_DB_USER).";
    if (db::ServerNamesAPassword(connection.server))
        return "O servidor do banco de dados (SERVER NAME) não pode conter a senha: retire \"password=...\" "
               "dele e informe a senha em CTB_DB_PASSWORD.";
    return {};
}

} // namespace host
