#pragma once

#include <optional>
#include <vector>

#include "income_statement_chain.h"

namespace ctb::income_statement {

// A summary figure of a run by its field: one of the gross-profit statement's, VALOR_TOTAL (the
// expense total, zero for an empty list, as the summary block prints it), LUCRO_LIQUIDO or
// PERC_SOBRE_FATURAMENTO. Blank when the field is null or its statement has no row.
std::optional<double> SummaryFigureOf(IncomeStatementQueries& queries, const char* field);

// The results the chart draws, in its order, each with the current figure and the comparison
// period's (blank when the run does not compare).
struct MainResult {
    const char* label;
    const char* field;
    std::optional<double> current;
    std::optional<double> compared;
};
std::vector<MainResult> MainResults(IncomeStatementQueries& current, IncomeStatementQueries* compared);

} // namespace ctb::income_statement
