#include "comparison_rows.h"

#include "figure_catalogue.h"
#include "main_results.h"
#include "period_rows.h"
#include "platform/format/decimal_digits.h"

#include <charconv>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace ctb::income_statement {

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
        rows.rows.push_back({db::Value(std::string(section)), db::Value(label), ValueOrNull(now),
                             ValueOrNull(then), ValueOrNull(Variation(now, then)),
                             ValueOrNull(VariationPercent(now, then)), std::move(field), std::move(account),
                             std::move(object), ValueOrNull(ShareOfNetRevenue(now, revenueNow)),
                             ValueOrNull(ShareOfNetRevenue(then, revenueThen))});
    };
    const db::Value none;
    for (const Figure& figure : Figures())
        if (figure.views & kComparison)
            add("Resultados", figure.name, SummaryFigureOf(current, figure.field),
                SummaryFigureOf(compared, figure.field), db::Value(std::string(figure.field)), none, none);

    for (const ExpenseLineAcross& line : ExpenseLinesAcross({&current, &compared}))
        add("Despesas", line.label, line.values[0], line.values[1], none, line.account, line.costObject);
    return rows;
}

} // namespace ctb::income_statement
