#pragma once

#include <QString>

namespace module {

// The module's own short date format (the host's and the system's stay untouched).
void SetModuleShortDateFormat(const QString& format);
QString ModuleShortDateFormat();

} // namespace module
