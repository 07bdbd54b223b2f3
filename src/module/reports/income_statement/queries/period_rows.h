#pragma once

#include <optional>
#include <string>
#include <vector>

#include "income_statement_chain.h"
#include "platform/db/connection.h"

namespace ctb::income_statement {

// A figure, or null for none.
db::Value ValueOrNull(std::optional<double> value);

// The expense lines of periods side by side, by cost object (none last) and account: each line's title
// ("cost object / account"), its account and cost object (none: null), and each period's balance, none
// where that period lacks the line.
struct ExpenseLineAcross {
    std::string label;
    db::Value account, costObject;
    std::vector<std::optional<double>> values;
};
std::vector<ExpenseLineAcross> ExpenseLinesAcross(const std::vector<IncomeStatementQueries*>& periods);

// A figure's share of its column's net revenue, in percent: blank when either is blank or the revenue is
// zero (vertical analysis, "AV %").
std::optional<double> ShareOfNetRevenue(std::optional<double> figure, std::optional<double> netRevenue);

// The rows of the block of a run laid out by month or quarter, in print order: one per summary figure of
// the block (section "Resultados"), then one per expense line of any column (section "Despesas", by cost
// object and account, a line a column lacks blank there). Columns SECAO, DESCRICAO, CAMPO,
// CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO (what a figure opens, as in ComparisonRows), then V1..Vn for the
// columns and V<n+1> for the period's total, then AV1..AV<n+1>, each value's share of its column's net
// revenue (blank for the percentage of sales, which is a share already). `total` is the run of the
// whole period: its figures are the period's as a run of it prints them.
db::ResultSet PeriodRows(IncomeStatementQueries& total, const std::vector<IncomeStatementQueries*>& columns);

// The names of a column's value and share fields in those rows (1-based).
std::string PeriodValueField(std::size_t column);
std::string PeriodShareField(std::size_t column);

} // namespace ctb::income_statement
