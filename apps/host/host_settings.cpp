#include "host_settings.h"

#include <regex>

#include "platform/config/settings.h"

namespace host {

HostSettings LoadHostSettings() {
    config::CheckSettingsFile();
    HostSettings s;
    s.connection.server = config::Setting("CTB_SERVER");
    s.connection.userName = config::Setting("CTB_DB_USER");
    s.connection.password = config::Setting("CTB_DB_PASSWORD");
    s.rolePassword = config::Setting("CTB_ROLE_PASSWORD");
    return s;
}

std::string SettingsProblem(const db::ConnectionSettings& connection) {
    if (connection.server.empty())
        return "Informe o servidor do banco de dados (CTB_SERVER ou --server).";
    if (connection.userName.empty())
        return "Informe o usuário do banco de dados (CTB_DB_USER).";
    // libpq's key=value form ("password = x" allowed) and its URI form ("postgresql://user:secret@host").
    static const std::regex keyValue(R"((^|\s)password\s*=)", std::regex::icase);
    static const std::regex uri(R"(://[^/@\s]*:[^/@\s]*@)");
    if (connection.server.rfind("postgresql:", 0) == 0 &&
        (std::regex_search(connection.server, keyValue) || std::regex_search(connection.server, uri)))
        return "O servidor do banco de dados (SERVER NAME) não pode conter a senha: retire \"password=...\" "
               "dele e informe a senha em CTB_DB_PASSWORD.";
    return {};
}

} // namespace host
