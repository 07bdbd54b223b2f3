/*
 * Turns one value into printed text by its stored type: numeric types go on to NumberText as
 * doubles, dates become a day count for the date formatter, and other types fall through to
 * toString.
 */
#include "field_text.h"

#include <QDateTime>

#include "platform/format/date_time_format.h"
#include "platform/format/float_format.h"

namespace report {

QString NumberText(double value, const QString& displayFormat, bool blankWhenZero) {
    // The test is on the raw value, so 0.001 still goes through the format, even one that rounds
    // it to zero.
    if (blankWhenZero && value == 0) {
        return {};
    }
    return displayFormat.isEmpty() ? format::FloatToStr(value) : format::FormatFloat(displayFormat, value);
}

QString FieldText(const QVariant& value, const QString& displayFormat, bool blankWhenZero) {
    if (!value.isValid() || value.isNull()) {
        return {};
    }
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return NumberText(value.toDouble(), displayFormat, blankWhenZero);
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        const double days = format::DateTimeFromQDateTime(value.toDateTime());
        return displayFormat.isEmpty() ? format::DateTimeToStr(days)
                                       : format::FormatDateTime(displayFormat, days);
    }
    default:
        return value.toString();
    }
}

} // namespace report
