/*
 * Writes doubles as text, either by a display pattern or by a named format, and reads typed
 * numbers back. A pattern is split into sections, the chosen one is scanned for its placeholders,
 * the digits are rounded to the decimals found there, and only then are they laid into the
 * pattern. Rounding works on DecimalDigits, not on the double. Values that a pattern cannot take
 * fall back to the general format. Overloads without settings use ModuleSettings().
 */
#include "float_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "decimal_digits.h"

namespace format {

namespace {

constexpr int kMaxFormatIntegerDigits = 18;

// Expects bare digits without a sign. A separator follows a digit when a multiple of three digits
// remains: in 1234567 that is after the 1 and after the 4.
QString GroupThousands(const std::string& integer, const FormatSettings& settings) {
    QString result;
    const int n = static_cast<int>(integer.size());
    for (int i = 0; i < n; ++i) {
        result.append(QChar::fromLatin1(integer[static_cast<std::size_t>(i)]));
        const int remaining = n - i - 1;
        if (remaining > 0 && remaining % 3 == 0) {
            result.append(settings.thousandSeparator);
        }
    }
    return result;
}

// `d` must not be zero, because its first digit is read unchecked. The general style omits padding
// zeros and the plus sign: with precision 3 and two exponent digits, 1500 is "1.5E03" in general
// style and "1.50E+03" otherwise, given a point as separator.
QString ExponentText(const DecimalDigits& d, int precision, int minExponentDigits, bool general,
                     const FormatSettings& settings) {
    QString result;
    if (d.negative()) {
        result.append(u'-');
    }
    const std::string& digits = d.digits();
    result.append(QChar::fromLatin1(digits[0]));
    std::string rest = digits.substr(1);
    if (!general) {
        // Callers round `d` to `precision` digits first, so this only adds zeros and cuts nothing.
        rest.resize(static_cast<std::size_t>(std::max(precision - 1, 0)), '0');
    }
    if (!rest.empty()) {
        result.append(settings.decimalSeparator);
        result.append(QString::fromLatin1(rest.data(), static_cast<qsizetype>(rest.size())));
    }
    // DecimalDigits puts the point before the first digit and scientific notation puts it after,
    // hence one less.
    const int exponent = d.exponent() - 1;
    result.append(u'E');
    if (exponent < 0) {
        result.append(u'-');
    } else if (!general) {
        result.append(u'+');
    }
    QString expDigits = QString::number(std::abs(exponent));
    while (expDigits.size() < minExponentDigits) {
        expDigits.prepend(u'0');
    }
    result.append(expDigits);
    return result;
}

// `digits` matters only in scientific notation, where it is the least number of exponent digits.
QString GeneralText(double value, int precision, int digits, const FormatSettings& settings) {
    precision = std::clamp(precision, 1, DecimalDigits::kDoublePrecision);
    DecimalDigits d(value, precision);
    if (d.IsZero()) {
        return QStringLiteral("0");
    }
    // Uses the exponent after rounding. At precision 3, 999.9 rounds to 1000, which needs four
    // integer digits, so it is written as "1E3". The lower limit is tested on the value itself,
    // and 0.00001 still gets plain notation.
    if (d.exponent() > precision || std::fabs(value) < 0.00001) {
        return ExponentText(d, precision, std::clamp(digits, 0, 4), true, settings);
    }
    QString result;
    if (d.negative()) {
        result.append(u'-');
    }
    const std::string integer = d.IntegerPart();
    result.append(integer.empty() ? QStringLiteral("0") : QString::fromStdString(integer));
    // The digits left over after the integer part: 0.05 has one digit and exponent -1, giving 2
    // decimals, while 1200 gives -2 and so no separator.
    const int decimals = static_cast<int>(d.digits().size()) - d.exponent();
    if (decimals > 0) {
        result.append(settings.decimalSeparator);
        result.append(QString::fromStdString(d.FractionPart(decimals)));
    }
    return result;
}

// One section of a display format, scanned once: where the digits go and how many.
struct Section {
    // A view into the caller's format string, which must outlive the section.
    QStringView text;
    int integerPlaceholders = 0;
    // Counts placeholders from the first 0 onward, so "#,##0" asks for one digit and "0,000" for
    // four.
    int minIntegerDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    // Set by a comma anywhere outside quotes; its position does not matter.
    bool thousands = false;
    bool hasDigits = false;
};

// Returns views into `format`, and at least one of them, possibly empty, so the first section can
// be read without a check. A semicolon inside quotes does not split.
std::vector<QStringView> SplitSections(QStringView format) {
    std::vector<QStringView> sections;
    qsizetype start = 0;
    QChar quote;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (!quote.isNull()) {
            if (c == quote) {
                // A null character means outside quotes. Only the same kind of quote closes the
                // text, so the other kind may appear inside it.
                quote = QChar();
            }
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            sections.push_back(format.mid(start, i - start));
            start = i + 1;
        }
    }
    sections.push_back(format.mid(start));
    return sections;
}

// Counts what ApplySection needs before it writes anything. For "#,##0.0#" that is four integer
// placeholders with at least one digit, one to two decimals, and thousands separators.
Section ScanSection(QStringView text) {
    Section s;
    s.text = text;
    bool afterPoint = false;
    bool zeroSeen = false;
    int decimalPlaceholders = 0;
    QChar quote;
    for (const QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote) {
                quote = QChar();
            }
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'0' || c == u'#') {
            s.hasDigits = true;
            if (afterPoint) {
                ++decimalPlaceholders;
                if (c == u'0') {
                    // Keeps the position of the last 0, so a # before it becomes mandatory too:
                    // ".#0" has a minimum of two decimals.
                    s.minDecimals = decimalPlaceholders;
                }
            } else {
                ++s.integerPlaceholders;
                zeroSeen = zeroSeen || c == u'0';
                if (zeroSeen) {
                    ++s.minIntegerDigits;
                }
            }
        } else if (c == u'.' && !afterPoint) {
            afterPoint = true;
        } else if (c == u',') {
            s.thousands = true;
        }
    }
    s.maxDecimals = decimalPlaceholders;
    return s;
}

// `d` must already be rounded to the section's maxDecimals, because taking the fraction simply
// cuts off further digits.
QString ApplySection(const Section& s, const DecimalDigits& d, bool minus, const FormatSettings& settings) {
    std::string integer = d.IntegerPart();
    if (static_cast<int>(integer.size()) < s.minIntegerDigits) {
        integer = std::string(static_cast<std::size_t>(s.minIntegerDigits) - integer.size(), '0') + integer;
    }
    std::string fraction = d.FractionPart(s.maxDecimals);
    // Drops only the optional zeros: 1.5 under "0.0##" starts as "500" and ends as "5".
    while (static_cast<int>(fraction.size()) > s.minDecimals && fraction.back() == '0') {
        fraction.pop_back();
    }

    QString result;
    if (minus) {
        result.append(u'-');
    }
    const int n = static_cast<int>(integer.size());
    // Positive when the number has more digits than placeholders; the surplus is written at the
    // first one, so 12345 under "#0" loses nothing. When negative, the leading placeholders write
    // nothing: 7 under "###0" gives -3, and only the last placeholder reaches a digit.
    const int excess = n - s.integerPlaceholders;
    auto emitIntegerDigit = [&](int index) {
        result.append(QChar::fromLatin1(integer[static_cast<std::size_t>(index)]));
        const int remaining = n - index - 1;
        if (s.thousands && remaining > 0 && remaining % 3 == 0) {
            result.append(settings.thousandSeparator);
        }
    };

    int integerPlaceholder = 0;
    int decimalPlaceholder = 0;
    bool afterPoint = false;
    QChar quote;
    for (const QChar c : s.text) {
        if (!quote.isNull()) {
            if (c == quote) {
                quote = QChar();
            } else {
                result.append(c);
            }
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
        } else if ((c == u'0' || c == u'#') && !afterPoint) {
            if (integerPlaceholder == 0) {
                for (int i = 0; i < excess; ++i) {
                    emitIntegerDigit(i);
                }
            }
            const int index = integerPlaceholder + excess;
            if (index >= 0 && index < n) {
                emitIntegerDigit(index);
            }
            ++integerPlaceholder;
        } else if ((c == u'0' || c == u'#') && afterPoint) {
            if (decimalPlaceholder < static_cast<int>(fraction.size())) {
                result.append(QChar::fromLatin1(fraction[static_cast<std::size_t>(decimalPlaceholder)]));
            }
            ++decimalPlaceholder;
        } else if (c == u'.' && !afterPoint) {
            afterPoint = true;
            // When no decimals are left the separator goes too, so 3 under "0.##" is "3" and not
            // "3.".
            if (!fraction.empty()) {
                result.append(settings.decimalSeparator);
            }
        } else if (c != u',') {
            // Other characters are copied where they stand, even between digits: 123456 under
            // "00-00-00" gives "12-34-56".
            result.append(c);
        }
    }
    return result;
}

} // namespace

QString FormatFloat(QStringView displayFormat, double value, const FormatSettings& settings) {
    if (displayFormat.isEmpty() || !std::isfinite(value)) {
        return FloatToStr(value, settings);
    }
    const std::vector<QStringView> sections = SplitSections(displayFormat);
    const bool negative = value < 0;
    int index = 0;
    // An empty second section counts as absent, and the first one then serves negative values with
    // a minus.
    if (negative && sections.size() > 1 && !sections[1].isEmpty()) {
        index = 1;
    }
    Section section = ScanSection(sections[static_cast<std::size_t>(index)]);
    DecimalDigits digits(value);
    // Checked before rounding, as 18 integer digits are the most a pattern is used for.
    if (digits.exponent() > kMaxFormatIntegerDigits) {
        return FloatToStr(value, settings);
    }
    // Must come before the zero test, so that a value rounding to zero takes the third section:
    // 0.004 under "0.00;-0.00;zero" gives "zero".
    digits.RoundToDecimals(section.maxDecimals);
    if (digits.IsZero() && sections.size() > 2 && !sections[2].isEmpty()) {
        return ApplySection(ScanSection(sections[2]), digits, false, settings);
    }
    // The second section has to bring its own sign, so -5 under "0;(0)" is "(5)". There is no
    // minus for a value rounded to zero or for a section of literal text alone.
    const bool minus = index == 0 && negative && !digits.IsZero() && section.hasDigits;
    return ApplySection(section, digits, minus, settings);
}

QString FormatFloat(QStringView displayFormat, double value) {
    return FormatFloat(displayFormat, value, ModuleSettings());
}

QString FloatToStrF(double value, FloatFormat format, int precision, int digits,
                    const FormatSettings& settings) {
    // Non-finite values must leave here, because DecimalDigits would turn them into zero.
    if (std::isnan(value)) {
        return QStringLiteral("NAN");
    }
    if (std::isinf(value)) {
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    }
    // Fixed and number formats take up to 20 significant digits, which keeps every digit of a double; the
    // others show at most the 15 a double holds for sure.
    const int fixedPrecision = std::clamp(precision, 1, DecimalDigits::kMaxPrecision);
    precision = std::min(fixedPrecision, DecimalDigits::kDoublePrecision);
    switch (format) {
    case FloatFormat::General:
        return GeneralText(value, precision, digits, settings);
    case FloatFormat::Exponent: {
        DecimalDigits d(value, precision);
        if (d.IsZero()) {
            // Zero has no digits for ExponentText to read, so the text of 1 is built and its first
            // character replaced: "1.00E+00" becomes "0.00E+00".
            DecimalDigits one(1.0);
            QString zero = ExponentText(one, precision, std::clamp(digits, 0, 4), false, settings);
            zero[0] = u'0';
            return zero;
        }
        return ExponentText(d, precision, std::clamp(digits, 0, 4), false, settings);
    }
    case FloatFormat::Fixed:
    case FloatFormat::Number: {
        DecimalDigits d(value, fixedPrecision);
        // With more integer digits than the precision covers, zeros would stand in for real
        // digits, so the general form is used: 1234567 at precision 5 becomes "1.2346E6".
        if (d.exponent() > fixedPrecision) {
            return GeneralText(value, precision, 0, settings);
        }
        digits = std::clamp(digits, 0, 18);
        d.RoundToDecimals(digits);
        QString result;
        // Read after rounding, which clears the sign of zero: -0.001 with two decimals gives
        // "0.00".
        if (d.negative()) {
            result.append(u'-');
        }
        std::string integer = d.IntegerPart();
        if (integer.empty()) {
            integer.push_back('0');
        }
        result.append(format == FloatFormat::Number ? GroupThousands(integer, settings)
                                                    : QString::fromStdString(integer));
        if (digits > 0) {
            result.append(settings.decimalSeparator);
            result.append(QString::fromStdString(d.FractionPart(digits)));
        }
        return result;
    }
    }
    return {};
}

QString FloatToStrF(double value, FloatFormat format, int precision, int digits) {
    return FloatToStrF(value, format, precision, digits, ModuleSettings());
}

QString FloatToStr(double value, const FormatSettings& settings) {
    return FloatToStrF(value, FloatFormat::General, DecimalDigits::kDoublePrecision, 0, settings);
}

QString FloatToStr(double value) {
    return FloatToStr(value, ModuleSettings());
}

// `value` changes only on success. Thousands separators are refused, and so is a point when the
// settings' decimal separator is a comma.
bool TextToFloat(QStringView text, double& value, const FormatSettings& settings) {
    const QString trimmed = text.trimmed().toString();
    std::string ascii;
    ascii.reserve(static_cast<std::size_t>(trimmed.size()));
    for (const QChar c : trimmed) {
        if (c == settings.decimalSeparator) {
            ascii.push_back('.');
        } else if (c.isDigit() || c == u'+' || c == u'-' || c == u'e' || c == u'E') {
            // A digit of another script has no Latin-1 form and becomes a null character, which
            // makes the parse below fail.
            ascii.push_back(static_cast<char>(c.toLatin1()));
        } else {
            return false;
        }
    }
    if (ascii.empty()) {
        return false;
    }
    // from_chars ignores the C locale, which a host may have changed.
    const char* first = ascii.c_str();
    const char* last = first + ascii.size();
    // from_chars takes a leading minus but not a plus.
    if (*first == '+') {
        ++first;
    }
    double parsed = 0;
    const auto [end, error] = std::from_chars(first, last, parsed);
    // The whole text must be used up, which refuses "1e" and "1-2"; a number out of range, such as
    // 1e999, comes back as an error.
    if (error != std::errc() || end != last) {
        return false;
    }
    value = parsed;
    return true;
}

} // namespace format
