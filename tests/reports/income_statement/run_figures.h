#pragma once

#include <string>
#include <vector>

#include "module/reports/income_statement/queries/income_statement_chain.h"

namespace ctbtest {

// Every value of every row of a query, as "FIELD=value" ("null" for a null), in row order.
std::vector<std::string> ValuesOf(db::Query& query);

// Every value of the four queries a run opens and the report prints, query after query: two runs that
// give the same list printed the same figures.
std::vector<std::string> FiguresOf(ctb::income_statement::IncomeStatementQueries& queries);

} // namespace ctbtest
