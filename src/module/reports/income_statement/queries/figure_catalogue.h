#pragma once

#include <string_view>
#include <vector>

namespace ctb::income_statement {

// How a figure of a period follows from the same figure of its sub-periods (its months or quarters):
// flows add up, an opening stock is the first sub-period's, a closing stock the last one's, and a
// figure computed from others (a result, a ratio) is computed again from the combined ones.
enum class OverSubPeriods { Sum, First, Last, Computed };

// The views a figure shows in.
enum FigureView : unsigned {
    kSummaryBlock = 1u << 0,  // the pages' summary block and the workbook's "Resumo"
    kComparison = 1u << 1,    // the comparison block of a run that compares
    kChart = 1u << 2,         // the chart of the main results
    kHeadline = 1u << 3,      // the headline figures the host prints and the unattended runs return
    kPeriodColumns = 1u << 4, // the block of a run laid out by month or quarter, and its sheet
};

// One figure of the income statement.
struct Figure {
    const char* field;   // the statements' column (and the detail's key)
    const char* printed; // its label in the summary block; the workbook's without trailing blanks
    const char* name;    // as the comparison block, the chart and the details name it
    const char* sign;    // beside it in the summary block: "(+)", "(-)", "(=)" or none
    int column;          // the summary block's column, 1 to 4
    bool result;         // a result of its column, on the block's common bottom line
    bool bold;
    const char* format; // display format of its value
    OverSubPeriods overSubPeriods;
    unsigned views;
};

// Every figure, in the summary block's order: column by column, each column's results last.
const std::vector<Figure>& Figures();
// The figure of a field, or null.
const Figure* FigureOf(std::string_view field);

} // namespace ctb::income_statement
