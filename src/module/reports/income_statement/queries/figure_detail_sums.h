#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "figure_details.h"
#include "income_statement_chain.h"

namespace db {
class RowWindow;
} // namespace db

namespace ctb::income_statement {

// Binds a detail's parameters: those of the run it names (purchases are bought centrally and name no
// company) and the detail's own (a line's account, cost object, family or group).
void BindDetailParameters(db::Query& query, const RunParameters& run,
                          const std::vector<std::pair<std::string, double>>& own);

// The total of a detail's VALOR column (its left-out rows adding nothing) for the run's parameters and the
// detail's own, on the database behind `alias`, with the number of rows and how long the detail took.
struct DetailSum {
    double total = 0;
    std::size_t rows = 0;
    double seconds = 0;
};
DetailSum SumOfDetail(const std::string& alias, const FigureDetail& detail, const RunParameters& run,
                      const std::vector<std::pair<std::string, double>>& own = {});

// What a detail's footer tells of the rows it lists: how many, their total and how many the figure's
// rules leave out (VALOR blank).
struct DetailTotals {
    std::int64_t rows = 0;
    double total = 0;
    std::int64_t leftOut = 0;
};
// The totals of the rows of a detail open in `rows`, in the window's snapshot. Most details are a few
// thousand rows: when the window holds them all they are summed there, the statement having run once;
// a larger result is summed by the engine over the same statement, and the window then knows its count.
DetailTotals TotalsOfDetailRows(db::RowWindow& rows);

// A drillable figure of a run beside the total of the rows its detail lists.
struct FigureAgainstDetail {
    std::string figure; // as a reader finds it: the field, and the line for a line's value
    double printed = 0;
    DetailSum detail;
};

// Every figure of a finished run that opens a detail, in the order the report prints them: the summary
// block (the computed results and the net profit included), each value of each stock-list line, each
// expense line and the expense list's total. The queries stay on their first rows.
std::vector<FigureAgainstDetail> EveryFigureAgainstItsDetail(const std::string& alias,
                                                             IncomeStatementQueries& queries,
                                                             const RunParameters& run);

} // namespace ctb::income_statement
