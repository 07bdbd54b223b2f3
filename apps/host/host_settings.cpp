#include "host_settings.h"

#include <cctype>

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

namespace {

// libpq's key=value form ("password = x" allowed) or its URI form ("postgresql://user:secret@host").
// Written out by hand: std::regex trips the compiler's uninitialised-value check under the sanitizers.
bool NamesAPassword(const std::string& conninfo) {
    const std::string key = "password";
    for (std::size_t at = 0; at + key.size() <= conninfo.size(); ++at) {
        bool matches = at == 0 || std::isspace(static_cast<unsigned char>(conninfo[at - 1]));
        for (std::size_t i = 0; matches && i < key.size(); ++i)
            matches = std::tolower(static_cast<unsigned char>(conninfo[at + i])) == key[i];
        if (!matches)
            continue;
        std::size_t after = at + key.size();
        while (after < conninfo.size() && std::isspace(static_cast<unsigned char>(conninfo[after])))
            ++after;
        if (after < conninfo.size() && conninfo[after] == '=')
            return true;
    }
    const std::size_t scheme = conninfo.find("://");
    if (scheme == std::string::npos)
        return false;
    const std::string authority = conninfo.substr(scheme + 3, conninfo.find('/', scheme + 3) - (scheme + 3));
    const std::size_t user = authority.find('@');
    return user != std::string::npos && authority.substr(0, user).find(':') != std::string::npos;
}

} // namespace

std::string SettingsProblem(const db::ConnectionSettings& connection) {
    if (connection.server.empty())
        return "Informe o servidor do banco de dados (CTB_SERVER ou --server).";
    if (connection.userName.empty())
        return "Informe o usuário do banco de dados (CTB_DB_USER).";
    if (connection.server.rfind("postgresql:", 0) == 0 && NamesAPassword(connection.server))
        return "O servidor do banco de dados (SERVER NAME) não pode conter a senha: retire \"password=...\" "
               "dele e informe a senha em CTB_DB_PASSWORD.";
    return {};
}

} // namespace host
