/*
 * Turns the page number or the print moment from the render context into text, falling back to a
 * default pattern for each kind when no display format is set.
 */
#include "system_variable.h"

#include <cmath>

#include "platform/format/date_time_format.h"
#include "platform/format/float_format.h"

namespace report {

QString SystemVariable::Text(RenderContext& context) {
    const double when = context.printDateTime;
    switch (kind_) {
    case Kind::PageNumber:
        return displayFormat_.isEmpty() ? QString::number(context.pageNumber)
                                        : format::FormatFloat(displayFormat_, context.pageNumber);
    case Kind::PrintDateTime:
        return format::FormatDateTime(displayFormat_.isEmpty() ? QStringLiteral("c") : displayFormat_, when);
    // Flooring keeps the whole day and drops the time fraction, so 45000.75 is formatted as
    // 45000.0, even under a custom pattern.
    case Kind::PrintDate:
        return format::FormatDateTime(displayFormat_.isEmpty() ? QStringLiteral("ddddd") : displayFormat_,
                                      std::floor(when));
    case Kind::PrintTime:
        return format::FormatDateTime(displayFormat_.isEmpty() ? QStringLiteral("tt") : displayFormat_, when);
    }
    return {};
}

} // namespace report
