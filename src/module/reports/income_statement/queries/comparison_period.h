#pragma once

#include "platform/db/value.h"

namespace ctb::income_statement {

// The period an income statement is held against.
enum class Comparison {
    None,
    PreviousPeriod, // "Período anterior": as many days, ending the day before the first date
    SameLastYear,   // "Mesmo período do ano anterior": both dates a year back, 29/02 as 28/02
};

struct Period {
    db::DateTime first;
    db::DateTime last;
    bool operator==(const Period&) const = default;
};

// The comparison period of `current` (whole days; a time of day is dropped). None gives `current`.
Period ComparisonPeriodOf(const Period& current, Comparison comparison);

} // namespace ctb::income_statement
