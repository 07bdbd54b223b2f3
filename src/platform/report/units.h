#pragma once

namespace report {

// Sizes and positions of a report are kept in its units; layout and page lists work in points.
enum class Units { Inches, Millimetres, Points };

constexpr double kPointsPerInch = 72.0;
constexpr double kMillimetresPerInch = 25.4;

constexpr double ToPoints(double value, Units units) {
    switch (units) {
    case Units::Inches:
        return value * kPointsPerInch;
    case Units::Millimetres:
        return value * kPointsPerInch / kMillimetresPerInch;
    case Units::Points:
        return value;
    }
    return value;
}

constexpr double FromPoints(double points, Units units) {
    switch (units) {
    case Units::Inches:
        return points / kPointsPerInch;
    case Units::Millimetres:
        return points * kMillimetresPerInch / kPointsPerInch;
    case Units::Points:
        return points;
    }
    return points;
}

} // namespace report
