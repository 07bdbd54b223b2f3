/*
 * Reads single figures out of queries that a run has already opened, and pairs the current
 * period's with the comparison period's for the chart.
 */
#include "main_results.h"

#include <cstring>

#include "figure_catalogue.h"

namespace ctb::income_statement {

namespace {

std::optional<double> FirstRowValue(db::Query& query, const char* field) {
    if (!query.Active() || query.IsEmpty() || !query.FindField(field))
        return std::nullopt;
    // Moves the shared query's own cursor, so a caller partway through its rows loses its place.
    query.First();
    const db::Field f = query.FieldByName(field);
    return f.IsNull() ? std::nullopt : std::optional<double>(f.AsFloat());
}

} // namespace

std::optional<double> SummaryFigureOf(IncomeStatementQueries& queries, const char* field) {
    if (std::strcmp(field, "VALOR_TOTAL") == 0) {
        db::Query& expenses = queries.Qr_DespesaContabil;
        if (!expenses.Active() || expenses.IsEmpty())
            return 0.0;
        // The total is a window sum repeated on every row, so the first row suffices.
        return FirstRowValue(expenses, field);
    }
    if (std::strcmp(field, "LUCRO_LIQUIDO") == 0 || std::strcmp(field, "PERC_SOBRE_FATURAMENTO") == 0)
        return FirstRowValue(queries.Qr_LucroLiquido, field);
    // Any other name lands here; one the statement lacks comes out blank.
    return FirstRowValue(queries.Qr_LucroBrutoAtualizado, field);
}

std::vector<MainResult> MainResults(IncomeStatementQueries& current, IncomeStatementQueries* compared) {
    std::vector<MainResult> results;
    // The views are bit flags, so figures with other flags also qualify.
    for (const Figure& figure : Figures())
        if (figure.views & kChart)
            results.push_back({figure.name, figure.field, SummaryFigureOf(current, figure.field),
                               compared ? SummaryFigureOf(*compared, figure.field) : std::nullopt});
    return results;
}

} // namespace ctb::income_statement
