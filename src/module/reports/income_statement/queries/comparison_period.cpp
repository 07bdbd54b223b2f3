#include "comparison_period.h"

#include <cmath>

namespace ctb::income_statement {

namespace {

double Day(db::DateTime t) {
    return std::floor(t.days);
}

bool IsLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The same day of the month a year earlier; the 29th of February, which that year may not have, is
// the 28th.
db::DateTime YearBefore(db::DateTime t) {
    const db::DateTimeParts d = db::DecodeDateTime(db::DateTime{Day(t)});
    const int day = d.month == 2 && d.day == 29 && !IsLeap(d.year - 1) ? 28 : d.day;
    return db::EncodeDateTime(d.year - 1, d.month, day);
}

} // namespace

Period ComparisonPeriodOf(const Period& current, Comparison comparison) {
    const double first = Day(current.first), last = Day(current.last);
    switch (comparison) {
    case Comparison::PreviousPeriod: {
        const double days = last - first + 1;
        return {db::DateTime{first - days}, db::DateTime{first - 1}};
    }
    case Comparison::SameLastYear:
        return {YearBefore(current.first), YearBefore(current.last)};
    case Comparison::None:
        break;
    }
    return {db::DateTime{first}, db::DateTime{last}};
}

} // namespace ctb::income_statement
