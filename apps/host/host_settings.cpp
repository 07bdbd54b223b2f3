#include "host_settings.h"

#include <cstdlib>
#include <fstream>

namespace host {

std::string SettingFromFile(const std::string& path, const std::string& key) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::size_t eq = line.find('=');
        if (eq != std::string::npos && line.compare(0, eq, key) == 0)
            return line.substr(eq + 1);
    }
    return {};
}

namespace {

std::string Setting(const char* key, const std::string& fallback = {}) {
    if (const char* v = std::getenv(key); v && *v)
        return v;
    if (const char* file = std::getenv("CTB_SETTINGS"); file && *file)
        if (std::string v = SettingFromFile(file, key); !v.empty())
            return v;
    return fallback;
}

} // namespace

HostSettings LoadHostSettings() {
    HostSettings s;
    s.connection.server = Setting("CTB_SERVER");
    s.connection.userName = Setting("CTB_DB_USER", "ana");
    s.connection.password = Setting("CTB_DB_PASSWORD");
    s.rolePassword = Setting("CTB_ROLE_PASSWORD");
    return s;
}

} // namespace host
