// Any text read as a number or a date: a number read back from its shortest text is the same number, and
// a date accepted is a real calendar date.
#include <cstddef>
#include <cstdint>
#include <string>

#include <QString>

#include "platform/format/date_time_format.h"
#include "platform/format/float_format.h"
#include "platform/format/format_settings.h"
#include "platform/text/plain_number.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (const std::optional<double> v = plain_number::Parse(text); v && std::isfinite(*v)) {
        const std::optional<double> again = plain_number::Parse(plain_number::Shortest(*v));
        if (!again || *again != *v)
            __builtin_trap();
    }
    const QString typed = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const format::FormatSettings& brazilian = format::ModuleSettings();
    double number = 0;
    (void)format::TextToFloat(typed, number, brazilian);
    double date = 0;
    if (format::TextToDate(typed, date, brazilian)) {
        // A whole day between 01/01/0001 and 31/12/9999.
        if (date != std::floor(date) || date < -693593 || date > 2958465)
            __builtin_trap();
    }
    return 0;
}
