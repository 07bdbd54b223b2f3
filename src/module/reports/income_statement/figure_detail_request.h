#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "module/reports/income_statement/queries/figure_details.h"
#include "module/reports/income_statement/queries/income_statement_chain.h"
#include "platform/db/query.h"
#include "platform/report/page.h"

namespace report_windows {

// What a figure of the pages opens: the detail of its rows, the values that narrow it to the printed line
// (an account and cost object, a family and group), the period it was printed for, and the figure as
// printed, which the detail's total is compared with.
struct FigureDetailRequest {
    ctb::income_statement::FigureDetail detail;
    std::vector<std::pair<std::string, double>> own;
    ctb::income_statement::RunParameters run;
    std::optional<double> printed;
};

// The run the pages were printed from: its statements' rows, the comparison block's, and its periods.
struct PrintedRun {
    ctb::income_statement::IncomeStatementQueries& queries;
    db::Query& comparisonRows;
    const ctb::income_statement::RunParameters& run;
    const std::optional<ctb::income_statement::RunParameters>& comparedRun;
    // The block by month or quarter's rows and the columns' periods, when the run was laid out so.
    db::Query* periodRows = nullptr;
    const std::vector<ctb::income_statement::RunParameters>* columnRuns = nullptr;
};

// The request for the figure the preview's `point` names, read from the rows that printed it; none when
// the point names no row of them or a figure without rows to list.
std::optional<FigureDetailRequest> FigureDetailRequestAt(const report::DrillPoint& point,
                                                         const PrintedRun& printed);

// A blank figure prints nothing, which a detail of no rows totals as zero.
double PrintedValue(const db::Field& field);
// What a total of the pages summed: its field over the rows it printed.
double PrintedSum(db::Query& lines, const report::DrillPoint& point);
// A figure of the summary block as printed: the gross-profit and net-profit rows' fields and the expense
// list's total (zero for an empty list); none for another field.
std::optional<double> PrintedSummaryFigure(ctb::income_statement::IncomeStatementQueries& queries,
                                           const std::string& field);

} // namespace report_windows
