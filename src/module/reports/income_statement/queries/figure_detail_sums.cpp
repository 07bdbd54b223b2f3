/*
 * Adds up the rows behind the report's figures, so that a printed figure can be set beside the
 * total of its detail. One path runs a detail's statement afresh and sums it row by row; another
 * totals a detail already open in a row window, in memory or through the engine. The comparison
 * over a whole run walks the run's open queries, binds each line's codes and uses the first path
 * for every figure. Those queries are shared with the caller, so their cursors are moved and then
 * put back.
 */
#include "figure_detail_sums.h"

#include <algorithm>
#include <chrono>

#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/row_window.h"

namespace ctb::income_statement {

void BindDetailParameters(db::Query& query, const RunParameters& run,
                          const std::vector<std::pair<std::string, double>>& own) {
    // FindParam is used for parameters that a statement may lack; the dates below are bound
    // without a test, so each detail has to name both.
    if (db::Param* company = query.FindParam("CODIGO_EMPRESA"))
        company->SetAsFloat(run.codigoEmpresa);
    query.ParamByName("DATA_INICIAL").SetAsDateTime(run.dataInicial);
    query.ParamByName("DATA_FINAL").SetAsDateTime(run.dataFinal);
    if (db::Param* listar = query.FindParam("LISTAR_OBJETO_CUSTO"))
        listar->SetAsFloat(run.listarObjetoCusto ? 1 : 0);
    // Names in own must match parameters of the statement, such as FAMILIA and GRUPO for a stock
    // line.
    for (const auto& [name, value] : own)
        query.ParamByName(name).SetAsFloat(value);
}

DetailSum SumOfDetail(const std::string& alias, const FigureDetail& detail, const RunParameters& run,
                      const std::vector<std::pair<std::string, double>>& own) {
    // The clock starts before the query is built, so the time covers binding, opening and reading
    // every row.
    const auto started = std::chrono::steady_clock::now();
    db::Query q(alias);
    q.SetSQL(detail.sql);
    BindDetailParameters(q, run, own);
    q.Open();
    DetailSum sum;
    for (q.First(); !q.Eof(); q.Next()) {
        ++sum.rows;
        // A blank VALOR still counts as a row but adds nothing: 10, blank and 5 give three rows
        // and a total of 15.
        if (const db::Field value = q.FieldByName("VALOR"); !value.IsNull())
            sum.total += value.AsFloat();
    }
    sum.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return sum;
}

namespace {

// The engines spell an unquoted column name in their own case; the details quote theirs.
bool IsValor(const std::string& name) {
    const std::string valor = "valor";
    return name.size() == valor.size() &&
           std::equal(name.begin(), name.end(), valor.begin(), [](char a, char b) {
               // Only A to Z are folded, by character arithmetic, so the result does not depend on
               // the locale.
               return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
           });
}

} // namespace

// The engine's count(*), sum(VALOR) and count(VALOR), added in the order its sum adds them.
DetailTotals TotalsOfDetailRows(db::RowWindow& rows) {
    DetailTotals totals;
    // A partly loaded window cannot be summed from memory, as rows outside it would be missed.
    if (!rows.HoldsWholeResult()) {
        const db::ResultSet sums = rows.Aggregate(R"(count(*), sum("VALOR"), count("VALOR"))");
        const std::vector<db::Value>& line = sums.rows.at(0);
        totals.rows = line.at(0).AsInteger();
        // SQL's sum is null when there is no non-null value to add, which has to read as zero
        // here.
        totals.total = line.at(1).IsNull() ? 0 : line.at(1).AsFloat();
        // count("VALOR") skips nulls, so 5000 rows with 4990 values leave 10 left out.
        totals.leftOut = totals.rows - line.at(2).AsInteger();
        rows.SetCount(static_cast<std::size_t>(totals.rows));
        return totals;
    }
    const std::vector<db::Column>& columns = rows.Columns();
    // An index equal to the column count means not found, which the test after the loop turns into
    // an error.
    std::size_t valor = columns.size();
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (IsValor(columns[i].name))
            valor = i;
    if (valor == columns.size())
        throw db::Error("A figure's detail lists no VALOR column");
    totals.rows = static_cast<std::int64_t>(rows.Count());
    for (std::size_t r = 0; r < rows.Count(); ++r) {
        const db::Value& value = rows.Row(r)->at(valor);
        if (value.IsNull())
            ++totals.leftOut;
        else
            totals.total += value.AsFloat();
    }
    return totals;
}

namespace {

double ValueOf(const db::Field& field) {
    return field.IsNull() ? 0.0 : field.AsFloat();
}

// A line without a code is bound as -1, since own parameters travel as plain doubles and cannot
// carry a null.
double CodeOrNone(const db::Field& field) {
    return field.IsNull() ? -1.0 : field.AsFloat();
}

} // namespace

std::vector<FigureAgainstDetail> EveryFigureAgainstItsDetail(const std::string& alias,
                                                             IncomeStatementQueries& queries,
                                                             const RunParameters& run) {
    std::vector<FigureAgainstDetail> figures;
    db::Query& block = queries.Qr_LucroBrutoAtualizado;
    block.First();
    // Columns of the block that open no detail are skipped, so a new column joins the comparison
    // once FigureDetailOf knows it.
    for (std::size_t i = 0; i < block.FieldCount(); ++i) {
        const std::string field = block.Fields(i).FieldName();
        if (const auto detail = FigureDetailOf(field))
            figures.push_back({field, ValueOf(block.Fields(i)), SumOfDetail(alias, *detail, run)});
    }
    db::Query& expenses = queries.Qr_DespesaContabil;
    // The list's total is read from a column of its first row, so the cursor has to stand there.
    expenses.First();
    // No expense at all prints a total of zero.
    figures.push_back({"VALOR_TOTAL", expenses.IsEmpty() ? 0.0 : ValueOf(expenses.FieldByName("VALOR_TOTAL")),
                       SumOfDetail(alias, *FigureDetailOf("VALOR_TOTAL"), run)});
    queries.Qr_LucroLiquido.First();
    figures.push_back({"LUCRO_LIQUIDO", ValueOf(queries.Qr_LucroLiquido.FieldByName("LUCRO_LIQUIDO")),
                       SumOfDetail(alias, *FigureDetailOf("LUCRO_LIQUIDO"), run)});

    db::Query& lines = queries.Qr_Relatorio;
    for (lines.First(); !lines.Eof(); lines.Next()) {
        const std::vector<std::pair<std::string, double>> group = {
            {"FAMILIA", CodeOrNone(lines.FieldByName("CODIGO_FAMILIA"))},
            {"GRUPO", CodeOrNone(lines.FieldByName("CODIGO_GRUPO"))}};
        // Each value runs its own statement: 10 stock lines mean 40 of them, which makes this walk
        // costly on a long list.
        for (const char* column :
             {"VALOR_ESTOQUE_INICIAL", "COMPRA_VALOR", "VENDA_VALOR", "VALOR_ESTOQUE_FINAL"})
            figures.push_back({lines.FieldByName("NOME_GRUPO").AsString() + " " + column,
                               ValueOf(lines.FieldByName(column)),
                               SumOfDetail(alias, *StockLineDetail(column, {}), run, group)});
    }
    // The loop ends past the last row; rewinding leaves the shared query readable for the caller.
    lines.First();
    for (expenses.First(); !expenses.Eof(); expenses.Next()) {
        // The account and cost object together identify an expense line, so both are bound.
        const std::vector<std::pair<std::string, double>> line = {
            {"CONTA", expenses.FieldByName("CODIGO_EMPENHO").AsFloat()},
            {"OBJETO", CodeOrNone(expenses.FieldByName("CODIGO_OBJETO_CUSTO"))}};
        figures.push_back({expenses.FieldByName("CONTA_CONTABIL").AsString() + " / " +
                               expenses.FieldByName("DESCRICAO_OBJETO_CUSTO").AsString() + " SALDO",
                           ValueOf(expenses.FieldByName("SALDO")),
                           SumOfDetail(alias, ExpenseLineDetail({}), run, line)});
    }
    expenses.First();
    return figures;
}

} // namespace ctb::income_statement
