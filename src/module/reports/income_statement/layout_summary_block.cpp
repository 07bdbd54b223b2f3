// The summary block: revenue, cost of goods, the profit figures and the expense total.
#include "layout_parts.h"
#include "module/reports/income_statement/queries/figure_catalogue.h"
#include "module/reports/income_statement/queries/figure_details.h"

namespace report_windows {

using namespace layout;

namespace {

QString Printed(const char* field) {
    return ctb::income_statement::FigureOf(field)->printed;
}

} // namespace

void IncomeStatementLayout::BuildSummaryBlock(Band& b) {
    const double column = kWidth / 4;
    const double results = 42.5; // the common bottom line of the four columns
    // The first three columns: each figure's line, then the column's result on the common bottom line.
    int n = 0;
    for (int c = 0; c < 3; ++c) {
        double x = c * column + 1.5;
        double y = 2.5;
        for (const ctb::income_statement::Figure& line : ctb::income_statement::Figures()) {
            if (line.column != c + 1 || line.result)
                continue;
            ++n;
            AddLabel(b, QString("ppLabelResumo%1").arg(n), line.printed, x, y, kLabelWidth,
                     Font(7, line.bold));
            AddLabel(b, QString("ppSinalResumo%1").arg(n), line.sign, x + kLabelWidth, y, kSignWidth,
                     Font(7, line.bold), Alignment::Center);
            auto& figure = AddField(b, QString("ppDBTextResumo%1").arg(n), line.field, x + 44.5, y, 19,
                                    Font(7, line.bold), line.format);
            // A figure whose rows can be listed opens them from the preview.
            figure.SetDrillable(ctb::income_statement::FigureDetailOf(line.field).has_value());
            y += 3.6;
        }
        for (const ctb::income_statement::Figure& result : ctb::income_statement::Figures()) {
            if (result.column != c + 1 || !result.result)
                continue;
            AddLabel(b, QString("ppLabelResultado%1").arg(c + 1), result.printed, x, results, 38,
                     Font(7, true));
            // A result opens the rows of every figure it is computed from.
            AddField(b, QString("ppDBTextResultado%1").arg(c + 1), result.field, x + 44.5, results, 19,
                     Font(7, true), result.format)
                .SetDrillable(true);
        }
    }
    // Fourth column: expenses and the net profit, from the other two pipelines.
    double x = 3 * column + 1.5;
    AddLabel(b, "ppLabelTotalDespesas", Printed("VALOR_TOTAL"), x, 2.5, 40, Font(7, true));
    AddLabel(b, "ppLabelConforme", "(Conforme demonstrativo de despesas)", x, 6.1, 44, Font(7, false, true));
    // An empty expense list totals zero, as the figures handed to the host say.
    auto& totalDespesas =
        AddField(b, "ppDBTextTotalDespesas", "VALOR_TOTAL", x + 44.5, 2.5, 19, Font(7, true), kMoney);
    totalDespesas.SetPipeline(&ppBDEPipeline_DespesaContabil);
    totalDespesas.SetNullPrintsZero(true);
    totalDespesas.SetDrillable(true);
    AddLabel(b, "ppLabelLucroLiquido", Printed("LUCRO_LIQUIDO"), x, results, 38, Font(7, true));
    auto& lucroLiquido =
        AddField(b, "ppDBTextLucroLiquido", "LUCRO_LIQUIDO", x + 44.5, results, 19, Font(7, true), kMoney);
    lucroLiquido.SetPipeline(&ppBDEPipeline_LucroLiquido);
    lucroLiquido.SetDrillable(true);
    AddLabel(b, "ppLabelPercentual", Printed("PERC_SOBRE_FATURAMENTO"), x, results + 3.8, 38, Font(7, true));
    AddField(b, "ppDBTextPercentualFaturamento", "PERC_SOBRE_FATURAMENTO", x + 44.5, results + 3.8, 19,
             Font(7, true), kMoney)
        .SetPipeline(&ppBDEPipeline_LucroLiquido);

    for (int c = 1; c < 4; ++c)
        AddVerticalRule(b, QString("ppLineColuna%1").arg(c), c * column, 1, 47);
    AddRule(b, "ppLineResultados", 0, results - 1, kWidth);
}

} // namespace report_windows
