#pragma once

#include <stdexcept>
#include <string>

namespace config {

// Settings that cannot be used as they stand (a settings file missing, unreadable, or holding a secret
// where other users can read it; a required setting missing). The text says which and what to do; it
// never holds a secret.
class SettingsError : public std::runtime_error {
public:
    explicit SettingsError(const std::string& message) : std::runtime_error(message) {}
};

// A setting of this installation: the environment variable of that name, else the line "KEY=value" of
// the settings file named by CTB_SETTINGS, else the fallback. Secret settings (passwords) are read
// here and nowhere printed. Throws SettingsError when CTB_SETTINGS names a file that cannot be used.
std::string Setting(const std::string& key, const std::string& fallback = {});

// Reads KEY=value lines; a missing file or key yields an empty text.
std::string SettingFromFile(const std::string& path, const std::string& key);

// Throws SettingsError when the file named by CTB_SETTINGS (if any) is missing, unreadable, or holds
// a password while its group or other users may read it.
void CheckSettingsFile();

} // namespace config
