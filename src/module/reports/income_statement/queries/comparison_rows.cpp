#include "comparison_rows.h"

#include "figure_catalogue.h"
#include "main_results.h"
#include "period_rows.h"
#include "platform/format/decimal_digits.h"

#include <charconv>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace ctb::income_statement {

namespace {

db::Value ValueOf(std::optional<double> v) {
    return v ? db::Value(*v) : db::Value();
}

// A line of the expense list: its cost object (none sorts last) and account.
using LineKey = std::tuple<bool, double, double>;
struct Line {
    std::string label;
    std::optional<double> current, compared;
};

void AddLines(db::Query& expenses, std::map<LineKey, Line>& lines, bool current) {
    if (!expenses.Active())
        return;
    for (expenses.First(); !expenses.Eof(); expenses.Next()) {
        const db::Field object = expenses.FieldByName("CODIGO_OBJETO_CUSTO");
        const LineKey key{object.IsNull(), object.IsNull() ? 0.0 : object.AsFloat(),
                          expenses.FieldByName("CODIGO_EMPENHO").AsFloat()};
        Line& line = lines[key];
        line.label = expenses.FieldByName("DESCRICAO_OBJETO_CUSTO").AsString() + " / " +
                     expenses.FieldByName("CONTA_CONTABIL").AsString();
        const db::Field saldo = expenses.FieldByName("SALDO");
        (current ? line.current : line.compared) =
            saldo.IsNull() ? std::nullopt : std::optional<double>(saldo.AsFloat());
    }
    expenses.First();
}

} // namespace

// A figure as the report prints it: rounded to the cent, half away from zero, on its decimal digits.
double AsPrinted(double value) {
    format::DecimalDigits digits(value);
    digits.RoundToDecimals(2);
    const std::string text = (digits.negative() ? "-" : "") +
                             (digits.IntegerPart().empty() ? "0" : digits.IntegerPart()) + "." +
                             digits.FractionPart(2);
    double printed = 0;
    std::from_chars(text.data(), text.data() + text.size(), printed);
    return printed;
}

// From the figures as printed, so that on every line the printed current figure less the printed
// comparison figure is the printed variation, to the cent.
std::optional<double> Variation(std::optional<double> current, std::optional<double> compared) {
    if (!current || !compared)
        return std::nullopt;
    return AsPrinted(AsPrinted(*current) - AsPrinted(*compared));
}

std::optional<double> VariationPercent(std::optional<double> current, std::optional<double> compared) {
    if (!current || !compared || AsPrinted(*compared) == 0)
        return std::nullopt;
    return *Variation(current, compared) / std::fabs(AsPrinted(*compared)) * 100;
}

db::ResultSet ComparisonRows(IncomeStatementQueries& current, IncomeStatementQueries& compared) {
    db::ResultSet rows;
    for (const char* name : {"SECAO", "DESCRICAO"})
        rows.columns.push_back({name, db::FieldType::String});
    for (const char* name : {"ATUAL", "COMPARACAO", "VARIACAO", "PERCENTUAL_VARIACAO"})
        rows.columns.push_back({name, db::FieldType::Float});
    // What a figure of the block opens: a summary figure's field, or an expense line's account and cost
    // object.
    rows.columns.push_back({"CAMPO", db::FieldType::String});
    rows.columns.push_back({"CODIGO_EMPENHO", db::FieldType::Float});
    rows.columns.push_back({"CODIGO_OBJETO_CUSTO", db::FieldType::Float});
    // Each period's figure as a share of that period's net revenue (vertical analysis).
    rows.columns.push_back({"AV_ATUAL", db::FieldType::Float});
    rows.columns.push_back({"AV_COMPARACAO", db::FieldType::Float});
    const std::optional<double> revenueNow = SummaryFigureOf(current, "RECEITA_LIQUIDA"),
                                revenueThen = SummaryFigureOf(compared, "RECEITA_LIQUIDA");
    auto add = [&](const char* section, const std::string& label, std::optional<double> now,
                   std::optional<double> then, db::Value field, db::Value account, db::Value object) {
        rows.rows.push_back({db::Value(std::string(section)), db::Value(label), ValueOf(now), ValueOf(then),
                             ValueOf(Variation(now, then)), ValueOf(VariationPercent(now, then)),
                             std::move(field), std::move(account), std::move(object),
                             ValueOf(ShareOfNetRevenue(now, revenueNow)),
                             ValueOf(ShareOfNetRevenue(then, revenueThen))});
    };
    const db::Value none;
    for (const Figure& figure : Figures())
        if (figure.views & kComparison)
            add("Resultados", figure.name, SummaryFigureOf(current, figure.field),
                SummaryFigureOf(compared, figure.field), db::Value(std::string(figure.field)), none, none);

    std::map<LineKey, Line> lines;
    AddLines(current.Qr_DespesaContabil, lines, true);
    AddLines(compared.Qr_DespesaContabil, lines, false);
    for (const auto& [key, line] : lines)
        add("Despesas", line.label, line.current, line.compared, none, db::Value(std::get<2>(key)),
            std::get<0>(key) ? none : db::Value(std::get<1>(key)));
    return rows;
}

} // namespace ctb::income_statement
