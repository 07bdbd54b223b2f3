/*
 * Converts a database value between the types a column or parameter can hold, and date-times
 * between a day count, calendar parts and ISO text. The value accessors switch on the index of the
 * variant's current alternative, read null as zero or empty, and throw Error for text they cannot
 * parse and for a blob asked for as a number or date. Text meets numbers through ParseNumber and
 * FormatNumber, and dates through DateTimeToIso and DateTimeFromIso. Those two rest on
 * DecodeDateTime and EncodeDateTime, which leave the calendar arithmetic to a pair of inverse
 * day-count helpers. No state is shared between calls.
 */
#include "value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "error.h"
#include "platform/text/plain_number.h"

namespace db {

const char* FieldTypeName(FieldType type) {
    switch (type) {
    case FieldType::Integer:
        return "Integer";
    case FieldType::Float:
        return "Float";
    case FieldType::String:
        return "String";
    case FieldType::DateTime:
        return "DateTime";
    case FieldType::Blob:
        return "Blob";
    case FieldType::Unknown:
        break;
    }
    return "Unknown";
}

// The case numbers here and in the accessors are positions in Value::Data, so reordering or
// inserting an alternative there means renumbering every switch. Null, at index 0, reports
// Unknown.
FieldType Value::Type() const {
    switch (data_.index()) {
    case 1:
        return FieldType::Integer;
    case 2:
        return FieldType::Float;
    case 3:
        return FieldType::String;
    case 4:
        return FieldType::DateTime;
    case 5:
        return FieldType::Blob;
    default:
        return FieldType::Unknown;
    }
}

namespace {

// Refused text throws instead of yielding 0, which keeps it distinct from a null.
double ParseNumber(const std::string& text) {
    std::optional<double> v = plain_number::Parse(text);
    if (!v)
        throw Error("'" + text + "' is not a valid floating point value");
    return *v;
}

std::string FormatNumber(double v) {
    return plain_number::General(v, 15);
}

} // namespace

double Value::AsFloat() const {
    switch (data_.index()) {
    case 0:
        return 0;
    case 1:
        return static_cast<double>(std::get<std::int64_t>(data_));
    case 2:
        return std::get<double>(data_);
    case 3:
        return ParseNumber(std::get<std::string>(data_));
    case 4:
        return std::get<DateTime>(data_).days;
    default:
        throw Error("Cannot read a binary value as a number");
    }
}

// Each source loses its fraction differently: a float rounds with halves away from zero (2.5 gives
// 3), a date-time drops its time of day (1.75 gives 1), and text with a fraction ("2.5") throws.
std::int64_t Value::AsInteger() const {
    switch (data_.index()) {
    case 0:
        return 0;
    case 1:
        return std::get<std::int64_t>(data_);
    case 2:
        return static_cast<std::int64_t>(std::llround(std::get<double>(data_)));
    case 3: {
        double v = ParseNumber(std::get<std::string>(data_));
        if (v != std::floor(v))
            throw Error("'" + std::get<std::string>(data_) + "' is not a valid integer value");
        return static_cast<std::int64_t>(v);
    }
    case 4:
        return static_cast<std::int64_t>(std::get<DateTime>(data_).days);
    default:
        throw Error("Cannot read a binary value as an integer");
    }
}

std::string Value::AsString() const {
    switch (data_.index()) {
    case 0:
        return {};
    case 1:
        return std::to_string(std::get<std::int64_t>(data_));
    case 2:
        return FormatNumber(std::get<double>(data_));
    case 3:
        return std::get<std::string>(data_);
    case 4:
        return DateTimeToIso(std::get<DateTime>(data_));
    default: {
        const Bytes& b = std::get<Bytes>(data_);
        // Built from the byte range, so zero bytes inside the blob are kept.
        return std::string(b.begin(), b.end());
    }
    }
}

DateTime Value::AsDateTime() const {
    switch (data_.index()) {
    case 0:
        return DateTime{0};
    case 1:
        return DateTime{static_cast<double>(std::get<std::int64_t>(data_))};
    case 2:
        return DateTime{std::get<double>(data_)};
    case 3:
        return DateTimeFromIso(std::get<std::string>(data_));
    case 4:
        return std::get<DateTime>(data_);
    default:
        throw Error("Cannot read a binary value as a date");
    }
}

Bytes Value::AsBytes() const {
    if (IsNull())
        return {};
    if (auto* b = std::get_if<Bytes>(&data_))
        return *b;
    // Anything but a blob gives the characters of its text form: the integer 12 becomes the two
    // bytes '1' and '2'.
    std::string s = AsString();
    return Bytes(s.begin(), s.end());
}

namespace {

// Days from 1899-12-30 to a civil date (Howard Hinnant's days_from_civil, shifted).
long DaysFromCivil(long y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day last; January and February belong to
    // the year before.
    y -= m <= 2;
    // Integer division truncates toward zero, so negative years are shifted to round down: year -1
    // gives era -1 and year-of-era 399.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days. For 1899-12-30, era 4 and day-of-era 109511 give
    // 693899, and the two offsets bring that to 0.
    return era * 146097 + static_cast<long>(doe) - 719468 + 25569; // 1970-01-01 is day 25569
}

// Inverse of DaysFromCivil, undoing its steps in reverse order.
void CivilFromDays(long z, int& y, int& m, int& d) {
    z -= 25569;
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long yy = static_cast<long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Month counted from March as 0: day-of-year 304 gives 9, which becomes December, with day 304
    // - 275 + 1 = 30.
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

} // namespace

DateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    double days =
        static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)));
    // Time as a share of the day: 06:00 is 21600 / 86400 = 0.25. On day -1 it is stored as -1.25,
    // not -0.75.
    double fraction = ((hour * 60.0 + minute) * 60.0 + second + millisecond / 1000.0) / 86400.0;
    // Before 1899-12-30 the platform keeps the time as a positive fraction of a negative day.
    return DateTime{days >= 0 ? days + fraction : days - fraction};
}

DateTimeParts DecodeDateTime(DateTime value) {
    double whole = std::trunc(value.days);
    double fraction = std::fabs(value.days - whole);
    // Rounded, because most times have no exact double and truncation could lose a millisecond.
    long ms = std::lround(fraction * 86400000.0);
    if (ms >= 86400000) {
        ms -= 86400000;
        whole += value.days >= 0 ? 1 : -1;
    }
    DateTimeParts p{};
    CivilFromDays(static_cast<long>(whole), p.year, p.month, p.day);
    p.hour = static_cast<int>(ms / 3600000);
    p.minute = static_cast<int>(ms / 60000 % 60);
    p.second = static_cast<int>(ms / 1000 % 60);
    p.millisecond = static_cast<int>(ms % 1000);
    return p;
}

std::string DateTimeToIso(DateTime value) {
    DateTimeParts p = DecodeDateTime(value);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", p.year, p.month, p.day, p.hour,
                  p.minute, p.second, p.millisecond);
    return buf;
}

DateTime DateTimeFromIso(const std::string& text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    double frac = 0;
    int consumed = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &y, &mo, &d, &consumed) != 3)
        throw Error("'" + text + "' is not a valid date and time");
    const char* rest = text.c_str() + consumed;
    if (*rest == ' ' || *rest == 'T') {
        int n2 = 0;
        // Seconds are optional. With only "12:30" the %n is never reached, n2 stays 0, and no
        // fraction is looked for.
        if (std::sscanf(rest + 1, "%2d:%2d:%2d%n", &h, &mi, &s, &n2) < 2)
            throw Error("'" + text + "' is not a valid date and time");
        rest += 1 + n2;
        if (*rest == '.') {
            const char* end = rest + 1;
            while (*end >= '0' && *end <= '9')
                ++end;
            // The slice keeps its leading point, so ".5" parses as 0.5 and becomes 500 ms. ".9996"
            // rounds to 1000 ms, which EncodeDateTime simply adds as one more second.
            frac =
                plain_number::Parse(std::string_view(rest, static_cast<std::size_t>(end - rest))).value_or(0);
            rest = end;
        }
    }
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59)
        throw Error("'" + text + "' is not a valid date and time");
    return EncodeDateTime(y, mo, d, h, mi, s, static_cast<int>(std::lround(frac * 1000)));
}

} // namespace db
