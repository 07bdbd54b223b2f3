/*
 * Flattens query results into a list of strings, so that two runs can be compared element by
 * element. FiguresOf walks the queries in a fixed order through ValuesOf, which moves each
 * caller's cursor and leaves it past the last row.
 */
#include "run_figures.h"

namespace ctbtest {

std::vector<std::string> ValuesOf(db::Query& query) {
    std::vector<std::string> values;
    for (query.First(); !query.Eof(); query.Next())
        for (std::size_t i = 0; i < query.FieldCount(); ++i) {
            const db::Field field = query.Fields(i);
            values.push_back(field.FieldName() + "=" + (field.IsNull() ? "null" : field.AsString()));
        }
    return values;
}

std::vector<std::string> FiguresOf(ctb::income_statement::IncomeStatementQueries& q) {
    std::vector<std::string> figures;
    for (db::Query* query :
         {&q.Qr_Relatorio, &q.Qr_DespesaContabil, &q.Qr_LucroBrutoAtualizado, &q.Qr_LucroLiquido}) {
        const std::vector<std::string> values = ValuesOf(*query);
        figures.insert(figures.end(), values.begin(), values.end());
        // Added after an empty query too, so a row that moves to the next query still changes the
        // list.
        figures.push_back("--");
    }
    return figures;
}

} // namespace ctbtest
