/*
 * Keeps one settings object, built on first use, which callers read and change by reference.
 */
#include "format_settings.h"

namespace format {

FormatSettings& ModuleSettings() {
    static FormatSettings settings;
    return settings;
}

void SetModuleSettings(const FormatSettings& settings) {
    ModuleSettings() = settings;
}

} // namespace format
