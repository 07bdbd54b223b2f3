#pragma once

// Numbers as text in the one fixed form that data uses everywhere: "." decimal point, no grouping,
// whatever the process locale says. Our users run under pt_BR, where the C library's strtod and printf
// read and write "," instead, so data must never pass through them.

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace plain_number {

// A decimal number with optional sign, fraction and exponent, blanks allowed around it; nullopt for
// anything else (including "," decimals, hex, "inf" and "nan", which no data column holds).
inline std::optional<double> Parse(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.'))
        return std::nullopt;
    double value = 0;
    auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (end != text.data() + text.size())
        return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        // Beyond a double's range: tiny magnitudes read as zero and huge ones as infinity, as strtod did.
        std::size_t e = text.find_first_of("eE");
        value = e != std::string_view::npos && e + 1 < text.size() && text[e + 1] == '-' ? 0.0 : HUGE_VAL;
    } else if (ec != std::errc()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

// An integer with optional sign, blanks allowed around it; nullopt for anything else or out of range.
inline std::optional<std::int64_t> ParseInteger(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// The shortest text that reads back as the same double (0.1 is "0.1", not "0.10000000000000001").
inline std::string Shortest(double value) {
    if (!std::isfinite(value))
        return std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf";
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

// At most `significant` significant digits, trailing zeros dropped, as printf's "%.15g" writes in the
// C locale.
inline std::string General(double value, int significant = 15) {
    if (!std::isfinite(value))
        return Shortest(value);
    char buffer[64];
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, significant);
    return std::string(buffer, end);
}

// Exactly `decimals` digits after the point, as printf's "%.2f" writes in the C locale.
inline std::string Fixed(double value, int decimals) {
    if (!std::isfinite(value))
        return Shortest(value);
    char buffer[400];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, end);
}

// The shortest text that reads back as the same double, never in exponent form: a code typed as 21
// digits is echoed as those digits, not as "1e+20".
inline std::string Positional(double value) {
    if (!std::isfinite(value))
        return Shortest(value);
    char buffer[400];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return ec == std::errc() ? std::string(buffer, end) : Shortest(value);
}

// "d.ddde±xx" with `decimals` digits after the point, as printf's "%.*e" writes in the C locale.
inline std::string Scientific(double value, int decimals) {
    if (!std::isfinite(value))
        return Shortest(value);
    char buffer[64];
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, decimals);
    return std::string(buffer, end);
}

} // namespace plain_number
