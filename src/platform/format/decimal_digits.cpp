/*
 * Keeps a number as a digit string, a sign and a decimal exponent, meaning 0.DIGITS times ten to
 * the exponent, and rounds on that string. The constructor and both rounding methods leave it
 * without trailing zeros, so an empty string is the one form of zero.
 */
#include "decimal_digits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/text/plain_number.h"

namespace format {

DecimalDigits::DecimalDigits(double value, int significantDigits) {
    // NaN and infinity also end up as zero here, so callers must sort them out first.
    if (value == 0 || !std::isfinite(value)) {
        return;
    }
    negative_ = value < 0;
    // text: d.ddddde±xx
    const std::string text = plain_number::Scientific(
        std::fabs(value), std::clamp(significantDigits, kDoublePrecision, kMaxPrecision) - 1);
    // The added 1 moves the point before the first digit: 123.45 arrives as 1.2345e+02 and becomes
    // "12345" with exponent 3.
    const auto e = text.find('e');
    digits_ = text.substr(0, 1) + (e > 2 ? text.substr(2, e - 2) : std::string());
    exponent_ =
        static_cast<int>(plain_number::ParseInteger(std::string_view(text).substr(e + 1)).value_or(0)) + 1;
    Trim();
    // Fewer digits are rounded from the 15 (half away from zero), never by the C library's ties rule.
    if (significantDigits <= kDoublePrecision)
        RoundToSignificant(std::max(significantDigits, 1));
}

void DecimalDigits::Trim() {
    while (!digits_.empty() && digits_.back() == '0') {
        digits_.pop_back();
    }
    if (digits_.empty()) {
        exponent_ = 0;
        negative_ = false;
    }
}

void DecimalDigits::RoundAt(int keep) {
    if (keep >= static_cast<int>(digits_.size())) {
        return;
    }
    // The first dropped digit is then a zero before the stored ones, so the value lies below half
    // a unit.
    if (keep < 0) {
        digits_.clear();
        Trim();
        return;
    }
    const bool up = digits_[static_cast<std::size_t>(keep)] >= '5';
    digits_.resize(static_cast<std::size_t>(keep));
    if (up) {
        int i = keep - 1;
        // Carries through nines: 9.96 at one decimal goes from "99" to "00", gains a leading 1 and
        // becomes "1" with exponent 2. With nothing kept, 0.6 becomes 1 the same way.
        while (i >= 0 && digits_[static_cast<std::size_t>(i)] == '9') {
            digits_[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++digits_[static_cast<std::size_t>(i)];
        } else {
            digits_.insert(digits_.begin(), '1');
            ++exponent_;
        }
    }
    Trim();
}

void DecimalDigits::RoundToDecimals(int decimals) {
    RoundAt(exponent_ + decimals);
}

void DecimalDigits::RoundToSignificant(int digits) {
    RoundAt(digits);
}

std::string DecimalDigits::IntegerPart() const {
    if (exponent_ <= 0) {
        return {};
    }
    std::string result = digits_.substr(0, static_cast<std::size_t>(exponent_));
    // Restores trimmed zeros: 1200 is held as "12" with exponent 4.
    result.append(static_cast<std::size_t>(exponent_) - result.size(), '0');
    return result;
}

std::string DecimalDigits::FractionPart(int count) const {
    std::string result;
    result.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        // Negative for zeros right after the point, as in 0.05, whose exponent is -1.
        const int index = exponent_ + i;
        result.push_back(index >= 0 && index < static_cast<int>(digits_.size())
                             ? digits_[static_cast<std::size_t>(index)]
                             : '0');
    }
    return result;
}

} // namespace format
