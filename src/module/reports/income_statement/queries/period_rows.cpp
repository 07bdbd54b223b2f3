/*
 * Turns several already run statements into one table with a column per run. PeriodRows puts the
 * total's run after the columns, and that one ordering indexes the values, the net revenues and
 * the V and AV fields alike. Summary figures come through SummaryFigureOf, while expense lines are
 * merged by key from each run's open expense query, whose cursor is moved on the way. An absent
 * figure stays an empty optional until ValueOrNull makes it a database null.
 */
#include "period_rows.h"

#include <cstring>
#include <map>
#include <tuple>

#include "figure_catalogue.h"
#include "main_results.h"

namespace ctb::income_statement {

db::Value ValueOrNull(std::optional<double> value) {
    return value ? db::Value(*value) : db::Value();
}

std::vector<ExpenseLineAcross> ExpenseLinesAcross(const std::vector<IncomeStatementQueries*>& periods) {
    // Keyed as the list orders its lines: the cost object (none last), then the account.
    using Key = std::tuple<bool, double, double>;
    // False sorts before true, so lines without a cost object come last, and the flag keeps them
    // apart from an object coded 0.
    std::map<Key, ExpenseLineAcross> lines;
    for (std::size_t period = 0; period < periods.size(); ++period) {
        db::Query& expenses = periods[period]->Qr_DespesaContabil;
        // A skipped period keeps its index, so its column stays blank instead of shifting the
        // later ones.
        if (!expenses.Active())
            continue;
        for (expenses.First(); !expenses.Eof(); expenses.Next()) {
            const db::Field object = expenses.FieldByName("CODIGO_OBJETO_CUSTO");
            const double account = expenses.FieldByName("CODIGO_EMPENHO").AsFloat();
            ExpenseLineAcross& line =
                lines[Key{object.IsNull(), object.IsNull() ? 0.0 : object.AsFloat(), account}];
            // Sizes a new line with blanks for every period; on later visits the size is unchanged
            // and earlier balances stay.
            line.values.resize(periods.size());
            line.label = expenses.FieldByName("DESCRICAO_OBJETO_CUSTO").AsString() + " / " +
                         expenses.FieldByName("CONTA_CONTABIL").AsString();
            line.account = db::Value(account);
            line.costObject = object.IsNull() ? db::Value() : db::Value(object.AsFloat());
            const db::Field saldo = expenses.FieldByName("SALDO");
            // Assigned, not added: a second row with the same key in one period would replace the
            // first.
            line.values[period] = saldo.IsNull() ? std::nullopt : std::optional<double>(saldo.AsFloat());
        }
        // The query is shared with its owner, so the cursor is left on the first row again.
        expenses.First();
    }
    std::vector<ExpenseLineAcross> ordered;
    for (auto& [key, line] : lines)
        ordered.push_back(std::move(line));
    return ordered;
}

std::optional<double> ShareOfNetRevenue(std::optional<double> figure, std::optional<double> netRevenue) {
    // For example, a figure of 50 on a net revenue of 200 gives 25, and a negative figure gives a
    // negative share.
    if (!figure || !netRevenue || *netRevenue == 0)
        return std::nullopt;
    return *figure / *netRevenue * 100;
}

std::string PeriodValueField(std::size_t column) {
    return "V" + std::to_string(column);
}

std::string PeriodShareField(std::size_t column) {
    return "AV" + std::to_string(column);
}

db::ResultSet PeriodRows(IncomeStatementQueries& total, const std::vector<IncomeStatementQueries*>& columns) {
    std::vector<IncomeStatementQueries*> all = columns;
    all.push_back(&total);
    const std::size_t count = all.size();
    db::ResultSet rows;
    for (const char* name : {"SECAO", "DESCRICAO", "CAMPO"})
        rows.columns.push_back({name, db::FieldType::String});
    rows.columns.push_back({"CODIGO_EMPENHO", db::FieldType::Float});
    rows.columns.push_back({"CODIGO_OBJETO_CUSTO", db::FieldType::Float});
    // Values and shares are declared in two separate runs because add appends them in that order;
    // with three columns the total is V4 and AV4.
    for (std::size_t c = 1; c <= count; ++c)
        rows.columns.push_back({PeriodValueField(c), db::FieldType::Float});
    for (std::size_t c = 1; c <= count; ++c)
        rows.columns.push_back({PeriodShareField(c), db::FieldType::Float});

    std::vector<std::optional<double>> netRevenue;
    for (IncomeStatementQueries* q : all)
        netRevenue.push_back(SummaryFigureOf(*q, "RECEITA_LIQUIDA"));
    // Expects one value per entry of all, since values and netRevenue are read by the same index.
    auto add = [&](const char* section, const std::string& label,
                   const std::vector<std::optional<double>>& values, bool share, db::Value field,
                   db::Value account, db::Value object) {
        std::vector<db::Value> row{db::Value(std::string(section)), db::Value(label), std::move(field),
                                   std::move(account), std::move(object)};
        for (const std::optional<double>& v : values)
            row.push_back(ValueOrNull(v));
        // A null is still pushed when no share applies, so each row keeps 5 + 2 * count cells.
        for (std::size_t c = 0; c < count; ++c)
            row.push_back(share ? ValueOrNull(ShareOfNetRevenue(values[c], netRevenue[c])) : db::Value());
        rows.rows.push_back(std::move(row));
    };
    const db::Value none;
    for (const Figure& figure : Figures()) {
        if (!(figure.views & kPeriodColumns))
            continue;
        std::vector<std::optional<double>> values;
        for (IncomeStatementQueries* q : all)
            values.push_back(SummaryFigureOf(*q, figure.field));
        // strcmp compares the text, as equal literals need not share an address.
        add("Resultados", figure.name, values, std::strcmp(figure.field, "PERC_SOBRE_FATURAMENTO") != 0,
            db::Value(std::string(figure.field)), none, none);
    }
    for (const ExpenseLineAcross& line : ExpenseLinesAcross(all))
        add("Despesas", line.label, line.values, true, none, line.account, line.costObject);
    return rows;
}

} // namespace ctb::income_statement
