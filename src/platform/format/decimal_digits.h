#pragma once

#include <string>

namespace format {

// A double as decimal digits, the way the platform's float formatting sees it: at most 15 significant
// digits, then rounded half away from zero at the place a format asks for. Working on the decimal digits
// (not on the binary value) is what makes 1.005 round to 1.01. Asked for more than 15, it takes that many
// digits of the double's exact value (at most 20), so that a value written in a fixed format reads back
// as the same double.
class DecimalDigits {
public:
    static constexpr int kDoublePrecision = 15;
    static constexpr int kMaxPrecision = 20;

    explicit DecimalDigits(double value, int significantDigits = kDoublePrecision);

    // Keeps `decimals` digits after the decimal point.
    void RoundToDecimals(int decimals);
    void RoundToSignificant(int digits);

    bool negative() const { return negative_; }
    bool IsZero() const { return digits_.empty(); }
    // Number of digits before the decimal point (may be <= 0 for values below 1).
    int exponent() const { return exponent_; }
    // Significant digits without trailing zeros; empty for zero.
    const std::string& digits() const { return digits_; }

    // Integer part without leading zeros ("" when below 1).
    std::string IntegerPart() const;
    // Exactly `count` digits after the decimal point.
    std::string FractionPart(int count) const;

private:
    void RoundAt(int keep);
    void Trim();

    bool negative_ = false;
    int exponent_ = 0;
    std::string digits_;
};

} // namespace format
