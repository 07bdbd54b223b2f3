#pragma once

#include <optional>
#include <string>
#include <vector>

#include "comparison_period.h"

namespace ctb::income_statement {

// How a run lays its period out in columns beside the total ("Colunas por período").
enum class ColumnBreakdown {
    None,      // "Nenhuma": the report as it always was
    Monthly,   // "Mensal"
    Quarterly, // "Trimestral"
};

// One column: whole days of one month or quarter, the first and last cut to the period's own dates.
struct SubPeriod {
    Period period;
    // "jan/2024", "1º tri/2024"; a cut one names its dates, "05/01–31/01/2024".
    std::string title;
};

// At most this many columns: wider, the block is a page of columns of one figure each.
inline constexpr int kMaxSubPeriods = 24;

// The columns of `period` (whole days; a time of day is dropped); empty for None.
std::vector<SubPeriod> SubPeriodsOf(const Period& period, ColumnBreakdown breakdown);

// Why `period` cannot be laid out so, in the user's words (what to choose instead), or none when it can.
std::optional<std::string> SubPeriodsRefusal(const Period& period, ColumnBreakdown breakdown);

} // namespace ctb::income_statement
