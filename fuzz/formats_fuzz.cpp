// Any display format or date-time pattern with any value: the formatters end, without a crash, under the
// Brazilian settings. The input is the format, a zero byte, then eight bytes of the value.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <QString>

#include "platform/format/date_time_format.h"
#include "platform/format/float_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::uint8_t* end = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
    const std::size_t formatLength = end ? static_cast<std::size_t>(end - data) : size;
    if (formatLength > 256)
        return 0;
    const QString format =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(formatLength));
    double value = 1234.5678;
    if (end && size - formatLength - 1 >= sizeof(double))
        std::memcpy(&value, end + 1, sizeof(double));
    (void)format::FormatFloat(format, value);
    // Dates from 01/01/0100 to 31/12/9999, as the database layer hands them over.
    if (std::isfinite(value) && value > -657434 && value < 2958466)
        (void)format::FormatDateTime(format, value);
    return 0;
}
