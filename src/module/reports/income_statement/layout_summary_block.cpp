// The summary block: revenue, cost of goods, the profit figures and the expense total.
#include "layout_parts.h"
#include "queries/figure_details.h"

namespace report_windows {

using namespace layout;

void IncomeStatementLayout::BuildSummaryBlock(Band& b) {
    const double column = kWidth / 4;
    const double results = 42.5; // the common bottom line of the four columns
    struct Line {
        const char* label;
        const char* field;
        const char* sign;
        bool bold;
    };
    auto column1 = std::vector<Line>{
        {"Receitas de Vendas", "RECEITAS_VENDAS", "(+)", false},
        {"Devoluções", "DEVOLUCAO_VENDAS", "(-)", false},
    };
    auto column2 = std::vector<Line>{
        {"(+) Estoque Inicial", "ESTOQUE_INICIAL", "(+)", false},
        {"(+) Compras", "COMPRAS", "(+)", false},
        {"(-) Devoluções Compras", "DEVOLUCAO_COMPRAS", "(-)", false},
        {"(-) Estoque Final", "ESTOQUE_FINAL", "(-)", false},
        {"CMV", "CMV", "(=)", true},
    };
    auto column3 = std::vector<Line>{
        {"Descontos Concedidos a Clientes", "DESCONTOS_CONCEDIDOS", "(-)", false},
        {"Juros Cobrados de Clientes", "JUROS_COBRADOS", "(+)", false},
        {"Abatimentos Concedidos ", "ABATIMENTO_CONCEDIDO", "(-)", false},
        {"Abatimentos Acordo Comercial", "ABATIMENTO_ACORDO", "(-)", false},
        {"Descontos Obtidos de Fornecedores", "DESCONTOS_OBTIDOS", "(+)", false},
        {"Juros Pagos a Fornecedores", "JUROS_PAGOS", "(-)", false},
        {"Baixas de Títulos (Receber)", "BAIXA_CANCELAMENTO", "(-)", false},
        {"Baixas de Títulos (Pagar)", "BAIXA_CANCELAMENTO_PAGAR", "(+)", false},
        {"Receitas Diversas", "RECEITAS_DIVERSAS", "(+)", false},
        {"Ajustes C/C", "AJUSTES_CC", "(+)", false},
    };
    const std::vector<Line>* columns[] = {&column1, &column2, &column3};
    const Line resultLines[] = {
        {"RECEITA LIQUIDA", "RECEITA_LIQUIDA", nullptr, true},
        {"LUCRO BRUTO", "LUCRO_BRUTO", nullptr, true},
        {"LUCRO BRUTO ATUALIZADO", "LUCRO_BRUTO_ATUALIZADO", nullptr, true},
    };
    int n = 0;
    for (int c = 0; c < 3; ++c) {
        double x = c * column + 1.5;
        double y = 2.5;
        for (const Line& line : *columns[c]) {
            ++n;
            AddLabel(b, QString("ppLabelResumo%1").arg(n), line.label, x, y, kLabelWidth, Font(7, line.bold));
            AddLabel(b, QString("ppSinalResumo%1").arg(n), line.sign, x + kLabelWidth, y, kSignWidth,
                     Font(7, line.bold), Alignment::Center);
            auto& figure = AddField(b, QString("ppDBTextResumo%1").arg(n), line.field, x + 44.5, y, 19,
                                    Font(7, line.bold), kMoney);
            // A figure whose rows can be listed opens them from the preview.
            figure.SetDrillable(ctb::income_statement::FigureDetailOf(line.field).has_value());
            y += 3.6;
        }
        const Line& result = resultLines[c];
        AddLabel(b, QString("ppLabelResultado%1").arg(c + 1), result.label, x, results, 38, Font(7, true));
        // A result opens the rows of every figure it is computed from.
        AddField(b, QString("ppDBTextResultado%1").arg(c + 1), result.field, x + 44.5, results, 19,
                 Font(7, true), kMoney)
            .SetDrillable(true);
    }
    // Fourth column: expenses and the net profit, from the other two pipelines.
    double x = 3 * column + 1.5;
    AddLabel(b, "ppLabelTotalDespesas", "TOTAL DESPESAS", x, 2.5, 40, Font(7, true));
    AddLabel(b, "ppLabelConforme", "(Conforme demonstrativo de despesas)", x, 6.1, 44, Font(7, false, true));
    // An empty expense list totals zero, as the figures handed to the host say.
    auto& totalDespesas =
        AddField(b, "ppDBTextTotalDespesas", "VALOR_TOTAL", x + 44.5, 2.5, 19, Font(7, true), kMoney);
    totalDespesas.SetPipeline(&ppBDEPipeline_DespesaContabil);
    totalDespesas.SetNullPrintsZero(true);
    totalDespesas.SetDrillable(true);
    AddLabel(b, "ppLabelLucroLiquido", "LUCRO LIQUIDO", x, results, 38, Font(7, true));
    auto& lucroLiquido =
        AddField(b, "ppDBTextLucroLiquido", "LUCRO_LIQUIDO", x + 44.5, results, 19, Font(7, true), kMoney);
    lucroLiquido.SetPipeline(&ppBDEPipeline_LucroLiquido);
    lucroLiquido.SetDrillable(true);
    AddLabel(b, "ppLabelPercentual", "% sobre Faturamento", x, results + 3.8, 38, Font(7, true));
    AddField(b, "ppDBTextPercentualFaturamento", "PERC_SOBRE_FATURAMENTO", x + 44.5, results + 3.8, 19,
             Font(7, true), kMoney)
        .SetPipeline(&ppBDEPipeline_LucroLiquido);

    for (int c = 1; c < 4; ++c)
        AddVerticalRule(b, QString("ppLineColuna%1").arg(c), c * column, 1, 47);
    AddRule(b, "ppLineResultados", 0, results - 1, kWidth);
}

} // namespace report_windows
