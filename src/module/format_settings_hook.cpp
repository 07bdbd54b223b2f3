/*
 * Holds the module's single short date format in a function-local static, dd/mm/yyyy until it is
 * set.
 */
#include "format_settings_hook.h"

namespace module {

namespace {
QString& Format() {
    static QString format = "dd/mm/yyyy";
    return format;
}
} // namespace

void SetModuleShortDateFormat(const QString& format) {
    Format() = format;
}
QString ModuleShortDateFormat() {
    return Format();
}

} // namespace module
