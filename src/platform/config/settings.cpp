#include "settings.h"

#include <cstdlib>
#include <fstream>

namespace config {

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

std::string Setting(const std::string& key, const std::string& fallback) {
    if (const char* v = std::getenv(key.c_str()); v && *v)
        return v;
    if (const char* file = std::getenv("CTB_SETTINGS"); file && *file)
        if (std::string v = SettingFromFile(file, key); !v.empty())
            return v;
    return fallback;
}

} // namespace config
