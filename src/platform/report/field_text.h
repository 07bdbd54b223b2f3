#pragma once

#include <QString>
#include <QVariant>

namespace report {

// How a field value prints: numbers through the display format (general format without one), date-times
// through a date-time pattern (short date, plus the time when there is one, without one), text as it
// is. A null prints blank, and so does a zero number when asked.
QString FieldText(const QVariant& value, const QString& displayFormat, bool blankWhenZero);
QString NumberText(double value, const QString& displayFormat, bool blankWhenZero);

} // namespace report
