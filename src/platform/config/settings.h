#pragma once

#include <string>

namespace config {

// A setting of this installation: the environment variable of that name, else the line "KEY=value" of
// the settings file named by CTB_SETTINGS, else the fallback. Secret settings (passwords) are read
// here and nowhere printed.
std::string Setting(const std::string& key, const std::string& fallback = {});

// Reads KEY=value lines; a missing file or key yields an empty text.
std::string SettingFromFile(const std::string& path, const std::string& key);

} // namespace config
