#pragma once

#include <optional>

#include "income_statement_chain.h"
#include "platform/db/connection.h"

namespace ctb::income_statement {

// What a figure moved from the comparison period to the current one, and by how much of the
// comparison's figure (against its size, so that a loss that grows reads as a fall). Blank when either
// figure is blank; the share also against a zero base, which no division can give.
std::optional<double> Variation(std::optional<double> current, std::optional<double> compared);
std::optional<double> VariationPercent(std::optional<double> current, std::optional<double> compared);

// The rows of the comparison block, in print order: one per summary figure (section "Resultados"),
// then one per expense line of either period (section "Despesas", the union of both lists by cost
// object and account, a line of one period only blank in the other). Columns SECAO, DESCRICAO,
// ATUAL, COMPARACAO, VARIACAO, PERCENTUAL_VARIACAO, then what a figure opens: CAMPO (a summary
// figure's field), CODIGO_EMPENHO and CODIGO_OBJETO_CUSTO (an expense line's; no cost object: null), then
// AV_ATUAL and AV_COMPARACAO, each period's figure as a share of its net revenue (see ShareOfNetRevenue).
db::ResultSet ComparisonRows(IncomeStatementQueries& current, IncomeStatementQueries& compared);

} // namespace ctb::income_statement
