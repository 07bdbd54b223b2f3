#include "income_statement_layout.h"

#include "queries/figure_details.h"

#include "platform/report/bar_chart.h"
#include "platform/report/check_box.h"
#include "platform/report/db_calc.h"
#include "platform/report/db_text.h"
#include "platform/report/group.h"
#include "platform/report/image.h"
#include "platform/report/label.h"
#include "platform/report/line.h"
#include "platform/report/shape.h"
#include "platform/report/sub_report.h"
#include "platform/report/system_variable.h"

namespace report_windows {

using report::Alignment;
using report::Band;
using report::FontSpec;

namespace {

// The layout is drawn in millimetres; the report keeps inches.
constexpr double In(double mm) {
    return mm / 25.4;
}

constexpr double kWidth = 266.7; // printable width of landscape letter with 6.35 mm margins
constexpr double kLine = 3.5;    // height of a list line
// Summary block: a line's label and its sign, left of the value (which starts 44.5 mm into the column).
constexpr double kLabelWidth = 41.5;
constexpr double kSignWidth = 3.5;
// Heights of the expense list's variable gaps.
constexpr double kSubtotalHeight = 4.233;
constexpr double kNoSubtotalGap = 1.68;
constexpr double kClosingGap = 1.6755; // 0.065966666 in

const char* const kMoney = "##,#0.00";
const char* const kWeight = "##,#0.000";
const char* const kCount = "##,#0";

FontSpec Font(double points, bool bold = false, bool italic = false) {
    FontSpec f;
    f.family = "Arial";
    f.pointSize = points;
    f.bold = bold;
    f.italic = italic;
    return f;
}

template <class T> T& Place(T& element, double left, double top, double width, double height) {
    element.SetGeometry(In(left), In(top), In(width), In(height));
    return element;
}

report::Label& AddLabel(Band& band, const QString& name, const QString& caption, double left, double top,
                        double width, const FontSpec& font, Alignment alignment = Alignment::Left) {
    auto& label = band.Add<report::Label>(name, caption);
    Place(label, left, top, width, font.pointSize * 0.45);
    label.SetFont(font);
    label.SetAlignment(alignment);
    return label;
}

report::DBText& AddField(Band& band, const QString& name, const QString& field, double left, double top,
                         double width, const FontSpec& font, const QString& displayFormat = {},
                         bool blankWhenZero = false, Alignment alignment = Alignment::Right) {
    auto& text = band.Add<report::DBText>(name, field);
    Place(text, left, top, width, font.pointSize * 0.45);
    text.SetFont(font);
    text.SetDisplayFormat(displayFormat);
    text.SetBlankWhenZero(blankWhenZero);
    text.SetAlignment(alignment);
    return text;
}

report::DBCalc& AddSum(Band& band, const QString& name, const QString& field, double left, double top,
                       double width, const QString& displayFormat, double points = 7) {
    auto& sum = band.Add<report::DBCalc>(name, field);
    Place(sum, left, top, width, 3.2);
    sum.SetFont(Font(points, true));
    sum.SetDisplayFormat(displayFormat);
    sum.SetAlignment(Alignment::Right);
    return sum;
}

report::Line& AddRule(Band& band, const QString& name, double left, double top, double width,
                      double weight = 0.75, Qt::PenStyle style = Qt::SolidLine) {
    auto& line = band.Add<report::Line>(name);
    Place(line, left, top, width, 0.5);
    line.SetPosition(report::Line::Position::Top);
    line.SetWeight(weight);
    line.SetStyle(style);
    return line;
}

report::Line& AddVerticalRule(Band& band, const QString& name, double left, double top, double height) {
    auto& line = band.Add<report::Line>(name);
    Place(line, left, top, 0.5, height);
    line.SetPosition(report::Line::Position::Left);
    line.SetWeight(0.75);
    line.SetStyle(Qt::DotLine);
    return line;
}

report::Shape& AddBox(Band& band, const QString& name, double left, double top, double width, double height) {
    auto& box = band.Add<report::Shape>(name);
    Place(box, left, top, width, height);
    box.SetFilled(false);
    box.SetOutlineWeight(0.75);
    return box;
}

} // namespace

IncomeStatementLayout::IncomeStatementLayout(db::Query& lucroBrutoAtualizado, db::Query& lucroLiquido,
                                             db::Query& relatorio, db::Query& despesaContabil)
    : ppBDEPipeline_LucroBrutoAtualizado(lucroBrutoAtualizado), ppBDEPipeline_LucroLiquido(lucroLiquido),
      ppBDEPipeline(relatorio), ppBDEPipeline_DespesaContabil(despesaContabil) {
    BuildSettings();
    BuildPageHeader();
    BuildPageFooter();

    // The break field is no column of the main data: the group spans the one summary row.
    report::Group& ppGroup2 = ppReport.AddGroup("ppGroup2", "DATA_SAIDA");
    ppGroup2.SetKeepTogether(true);
    ppGroupHeaderBand2 = &ppGroup2.Header();
    ppGroupHeaderBand2->SetName("ppGroupHeaderBand2");
    ppGroupHeaderBand2->SetHeight(In(1.588));
    AddRule(*ppGroupHeaderBand2, "ppLine1", 0, 0.6, kWidth);
    ppGroupHeaderBand2->SetVisible(false);

    Band& ppDetailBand1 = ppReport.Detail();
    ppDetailBand1.SetName("ppDetailBand1");
    ppDetailBand1.SetHeight(In(50.006));
    BuildSummaryBlock(ppDetailBand1);
    ppDetailBand1.SetOutlineCaption("Resumo");

    Band& ppGroupFooterBand2 = ppGroup2.Footer();
    ppGroupFooterBand2.SetName("ppGroupFooterBand2");
    ppGroupFooterBand2.SetHeight(In(12));
    // Above the stock list; hidden, it takes no room and the lists print where they always have.
    ppSubReportComparativo =
        &Place(ppGroupFooterBand2.Add<report::SubReport>("ppSubReportComparativo"), 0, 0, kWidth, 1);
    ppSubReportComparativo->SetVisible(false);
    ppSubReport2 = &Place(ppGroupFooterBand2.Add<report::SubReport>("ppSubReport2"), 0, 1.058, kWidth, 5);
    ppSubReport1 = &Place(ppGroupFooterBand2.Add<report::SubReport>("ppSubReport1"), 0, 7.673, kWidth, 4);
    BuildStockList(ppSubReport2->Child());
    BuildExpenseList(ppSubReport1->Child());
    BuildComparisonBlock(ppSubReportComparativo->Child());

    ppReport.Summary().SetName("ppSummaryBand2");
    ppReport.Summary().SetHeight(0);
    BuildChart(ppReport.Summary());
    ppReport.Summary().SetOutlineCaption("Gráfico");
}

IncomeStatementLayout::~IncomeStatementLayout() = default;

void IncomeStatementLayout::BuildSettings() {
    report::ReportSettings& s = ppReport.Settings();
    s.units = report::Units::Inches;
    s.paperName = "Carta";
    s.paperWidth = In(215.9);
    s.paperHeight = In(279.4);
    s.orientation = QPageLayout::Landscape;
    s.margins = {0.25, 0.25, 0.25, 0.25};
    s.printerName = "Default";
    s.bin = "Default";
    s.documentName = "Report";
    s.savePrinterSettings = false;
    s.allowPrintToFile = true;
    s.defaultFileDevice = "PDF";
    s.fileName = "($MyDocuments)\\Report.pdf";
    s.openFileAfterPrint = false;
    s.allowArchive = true;
    s.archiveFileName = "($MyDocuments)\\ReportArchive.raf";
    s.embedFontSubsets = true;
    s.imageCompressionLevel = 25;
    s.encryptPdf = false;
    s.outlineVisible = s.thumbnailsVisible = s.textSearchEnabled = true;
    ppReport.SetPipeline(&ppBDEPipeline_LucroBrutoAtualizado);
}

void IncomeStatementLayout::BuildPageHeader() {
    Band& b = ppReport.PageHeader();
    b.SetName("ppHeaderBand1");
    b.SetHeight(In(35.719));
    ppImage1 = &Place(b.Add<report::Image>("ppImage1"), 0, 0, 51.858, 20.373);
    ppImage1->SetStretch(true);
    ppImage1->SetMaintainAspectRatio(false);
    ppImage1->SetCenter(true);
    AddRule(b, "ppLine4", 0, 21.7, kWidth);
    AddLabel(b, "ppLabel3", "Demonstrativo do Resultado do Exercício", 110, 2, kWidth - 110, Font(14, true),
             Alignment::Right);
    auto& box = Place(b.Add<report::Shape>("ppShape1"), kWidth - 24, 10.5, 24, 6.5);
    box.SetFillColor(QColor(201, 201, 201));
    box.SetOutlineWeight(0);
    auto& code = AddLabel(b, "ppLabel11", "CTB003", kWidth - 24, 11.7, 24, Font(10, true), Alignment::Center);
    Q_UNUSED(code);
    AddLabel(b, "ppLabel7", "Empresa:", 0, 23.5, 16, Font(8, false, true));
    ppEmpresa = &AddLabel(b, "ppEmpresa", {}, 17, 23.5, 150, Font(8));
    AddLabel(b, "ppLabel4", "Data Base:", 0, 28.5, 16, Font(8, false, true));
    ppDataBase = &AddLabel(b, "ppDataBase", {}, 17, 28.5, 80, Font(8));
    myCheckBoxQuebrarObjetoCusto =
        &Place(b.Add<report::CheckBox>("myCheckBoxQuebrarObjetoCusto"), 190, 28.4, 3.4, 3.4);
    AddLabel(b, "ppLabel46", "Quebrar por Objeto de Custo", 195, 28.5, 60, Font(8, false, true));
}

void IncomeStatementLayout::BuildPageFooter() {
    Band& b = ppReport.PageFooter();
    b.SetName("ppFooterBand1");
    b.SetHeight(In(4.498));
    AddRule(b, "ppLine2", 0, 0.2, kWidth);
    AddLabel(b, "ppLabel1", "TAVONELA Software", 0, 0.8, 40, Font(8));
    ppNomeUsuario = &AddLabel(b, "ppNomeUsuario", {}, 60, 0.8, 60, Font(8));
    AddLabel(b, "ppLabel2", "Emissão:", 160, 0.8, 14, Font(8));
    auto& printed =
        b.Add<report::SystemVariable>("ppSystemVariable1", report::SystemVariable::Kind::PrintDateTime);
    Place(printed, 174, 0.8, 30, 3.6);
    printed.SetDisplayFormat("dd/mm/yyyy hh:nn");
    printed.SetFont(Font(8));
    AddLabel(b, "ppLabel5", "Página:", 236, 0.8, 14, Font(8));
    auto& page = b.Add<report::SystemVariable>("ppSystemVariable2", report::SystemVariable::Kind::PageNumber);
    Place(page, 250, 0.8, 16.7, 3.6);
    page.SetFont(Font(8));
    page.SetAlignment(Alignment::Right);
}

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

void IncomeStatementLayout::BuildStockList(report::Report& child) {
    child.Settings().units = report::Units::Inches;
    child.SetPipeline(&ppBDEPipeline);
    report::Group& ppGroup4 = child.AddGroup("ppGroup4", {});
    ppGroup4.SetReprintHeaderOnNewPage(true);
    Band& h = ppGroup4.Header();
    h.SetName("ppGroupHeaderBand4");
    h.SetOutlineCaption("Família e grupo");
    h.SetHeight(In(15));
    AddLabel(h, "ppLabelFamiliaGrupo", "DEMONSTRATIVO POR FAMILIA E GRUPO", 0, 1, 120, Font(8, true));

    // Column layout: Fam, Grupo, name, then four blocks of Qtd / Peso / Valor.
    const double block = (kWidth - 70) / 4;
    const double qtd = 12, peso = 18, valor = block - qtd - peso;
    const double top = 6, mid = 10, bottom = 14.2;
    AddBox(h, "ppShapeGrupos", 0, top, 70, bottom - top);
    AddLabel(h, "ppLabelGrupos", "Grupos", 0, top + 0.6, 70, Font(7, true), Alignment::Center);
    AddRule(h, "ppLineGrupos", 0, mid, 70);
    AddLabel(h, "ppLabelFam", "Fam", 0.5, mid + 0.6, 9, Font(7, true));
    AddLabel(h, "ppLabelGrupo", "Grupo", 10.5, mid + 0.6, 11, Font(7, true));
    const char* blocks[] = {"Estoque Inicial", "Compras", "Vendas", "Estoque Final"};
    for (int i = 0; i < 4; ++i) {
        double x = 70 + i * block;
        AddBox(h, QString("ppShapeBloco%1").arg(i), x, top, block, bottom - top);
        AddLabel(h, QString("ppLabelBloco%1").arg(i), blocks[i], x, top + 0.6, block, Font(7, true),
                 Alignment::Center);
        AddRule(h, QString("ppLineBloco%1").arg(i), x, mid, block);
        AddLabel(h, QString("ppLabelQtd%1").arg(i), "Qtd", x, mid + 0.6, qtd - 0.5, Font(7, true),
                 Alignment::Right);
        AddLabel(h, QString("ppLabelPeso%1").arg(i), "Peso", x + qtd, mid + 0.6, peso - 0.5, Font(7, true),
                 Alignment::Right);
        AddLabel(h, QString("ppLabelValor%1").arg(i), "Valor", x + qtd + peso, mid + 0.6, valor - 0.5,
                 Font(7, true), Alignment::Right);
    }

    Band& d = child.Detail();
    d.SetName("ppDetailBand3");
    d.SetHeight(In(kLine));
    AddField(d, "ppDBTextFamilia", "CODIGO_FAMILIA", 0.5, 0.3, 9, Font(7), {}, false, Alignment::Left);
    AddField(d, "ppDBTextGrupo", "CODIGO_GRUPO", 10.5, 0.3, 11, Font(7), {}, false, Alignment::Left);
    AddField(d, "ppDBTextNomeGrupo", "NOME_GRUPO", 22, 0.3, 48, Font(7), {}, false, Alignment::Left);
    struct Block {
        const char* quantity;
        const char* quantityFormat;
        const char* weight;
        const char* value;
    };
    // The final-stock quantity has no display format: general number format, no separators.
    const Block fields[] = {
        {"QUANTIDADE_ESTOQUE_INICIAL", kCount, "PESO_ESTOQUE_INICIAL", "VALOR_ESTOQUE_INICIAL"},
        {"COMPRA_QUANTIDADE", kCount, "COMPRA_PESO", "COMPRA_VALOR"},
        {"VENDA_QUANTIDADE", kCount, "VENDA_PESO", "VENDA_VALOR"},
        {"QUANTIDADE_ESTOQUE_FINAL", "", "PESO_ESTOQUE_FINAL", "VALOR_ESTOQUE_FINAL"},
    };
    Band& s = child.Summary();
    s.SetName("ppSummaryBand3");
    s.SetHeight(In(5));
    AddRule(s, "ppLineTotalEstoqueTopo", 0, 0.3, kWidth);
    AddLabel(s, "ppLabelTotalEstoque", "TOTAL", 0.5, 1, 20, Font(7, true));
    AddRule(s, "ppLineTotalEstoqueBase", 0, 4.6, kWidth);
    for (int i = 0; i < 4; ++i) {
        double x = 70 + i * block;
        const Block& f = fields[i];
        AddField(d, QString("ppDBText%1").arg(f.quantity), f.quantity, x, 0.3, qtd - 0.5, Font(7),
                 f.quantityFormat, true);
        AddField(d, QString("ppDBText%1").arg(f.weight), f.weight, x + qtd, 0.3, peso - 0.5, Font(7), kWeight,
                 true);
        // A value opens the rows behind it from the preview.
        AddField(d, QString("ppDBText%1").arg(f.value), f.value, x + qtd + peso, 0.3, valor - 0.5, Font(7),
                 kMoney, true)
            .SetDrillable(true);
        AddSum(s, QString("ppDBCalc%1").arg(f.quantity), f.quantity, x, 1, qtd - 0.5, "#,0;-#,0");
        AddSum(s, QString("ppDBCalc%1").arg(f.weight), f.weight, x + qtd, 1, peso - 0.5, kWeight);
        AddSum(s, QString("ppDBCalc%1").arg(f.value), f.value, x + qtd + peso, 1, valor - 0.5, kMoney)
            .SetDrillable(true);
    }
}

void IncomeStatementLayout::BuildExpenseList(report::Report& child) {
    child.Settings().units = report::Units::Inches;
    child.SetPipeline(&ppBDEPipeline_DespesaContabil);
    // No expenses: no list at all, rather than a closing total under no heading.
    child.SetPrintWhenEmpty(false);
    report::Group& ppGroup1 = child.AddGroup("ppGroup1", {});
    ppGroup1.SetReprintHeaderOnNewPage(true);
    report::Group& ppGroup3 = child.AddGroup("ppGroup3", "CODIGO_OBJETO_CUSTO");

    Band& h = ppGroup1.Header();
    h.SetName("ppGroupHeaderBand1");
    h.SetOutlineCaption("Despesas");
    h.SetHeight(In(13));
    AddLabel(h, "ppLabelDespesas", "DEMONSTRATIVO DE DESPESAS", 0, 1.5, 120, Font(8, true));
    AddRule(h, "ppLineDespesasTopo", 0, 6.5, kWidth);
    const double headings = 7.6;
    pplblCodigoObjetoCusto =
        &AddLabel(h, "pplblCodigoObjetoCusto", "Código", 3.440, headings, 10, Font(7, true));
    pplblDescricaoObjetoCusto =
        &AddLabel(h, "pplblDescricaoObjetoCusto", "Objeto de Custo", 14.288, headings, 70, Font(7, true));
    ppLblCodigoConta = &AddLabel(h, "ppLblCodigoConta", "Código", 89.165, headings, 10, Font(7, true));
    ppLblDescricaoConta =
        &AddLabel(h, "ppLblDescricaoConta", "Conta Contábil", 100.013, headings, 62, Font(7, true));
    AddLabel(h, "ppLabelCreditos", "Créditos", 166.95, headings, 24, Font(7, true), Alignment::Right);
    AddLabel(h, "ppLabelDebitos", "Débitos", 192.35, headings, 24, Font(7, true), Alignment::Right);
    AddLabel(h, "ppLabelSaldo", "Sado", 218.02, headings, 24, Font(7, true), Alignment::Right);
    AddLabel(h, "ppLabelProporcao", "Proporção (%)", 243.95, headings, 22.75, Font(7, true),
             Alignment::Right);
    AddRule(h, "ppLineDespesasBase", 0, 11.8, kWidth);

    ppGroup3.Header().SetName("ppGroupHeaderBand3");
    ppGroup3.Header().SetHeight(0);

    Band& d = child.Detail();
    d.SetName("ppDetailBand2");
    d.SetHeight(In(kLine));
    ppDBTextCodigoObjetoCusto = &AddField(d, "ppDBTextCodigoObjetoCusto", "CODIGO_OBJETO_CUSTO", 3.569, 0.3,
                                          10, Font(7), {}, false, Alignment::Left);
    ppDBTextCodigoObjetoCusto->SetSuppressRepeatedValues(true);
    ppDBTextDescricaoObjetoCusto = &AddField(d, "ppDBTextDescricaoObjetoCusto", "DESCRICAO_OBJETO_CUSTO",
                                             14.417, 0.3, 70, Font(7), {}, false, Alignment::Left);
    ppDBTextDescricaoObjetoCusto->SetSuppressRepeatedValues(true);
    ppDBTextCodigoConta = &AddField(d, "ppDBTextCodigoConta", "CODIGO_EMPENHO", 89.301, 0.3, 10, Font(7), {},
                                    false, Alignment::Left);
    ppDBTextDescricaoConta = &AddField(d, "ppDBTextDescricaoConta", "CONTA_CONTABIL", 100.193, 0.3, 62,
                                       Font(7), {}, false, Alignment::Left);
    AddField(d, "ppDBTextCredito", "CREDITO", 166.95, 0.3, 24, Font(7), kMoney);
    AddField(d, "ppDBTextDebito", "DEBITO", 192.35, 0.3, 24, Font(7), kMoney);
    // A line opens the movements behind it from the preview.
    AddField(d, "ppDBTextValor", "SALDO", 218.02, 0.3, 24, Font(7), kMoney).SetDrillable(true);
    AddField(d, "ppDBTextPercentual", "PERCENTUAL", 243.95, 0.3, 22.75, Font(7), kWeight);

    ppGroupFooterBand3 = &ppGroup3.Footer();
    ppGroupFooterBand3->SetName("ppGroupFooterBand3");
    ppGroupFooterBand3->SetHeight(In(4.233));
    ppLineCredito = &AddRule(*ppGroupFooterBand3, "ppLineCredito", 172.95, 0.3, 18);
    ppLineDebito = &AddRule(*ppGroupFooterBand3, "ppLineDebito", 198.35, 0.3, 18);
    ppLineValor = &AddRule(*ppGroupFooterBand3, "ppLineValor", 224.02, 0.3, 18);
    ppLinePercentual = &AddRule(*ppGroupFooterBand3, "ppLinePercentual", 250.7, 0.3, 16);
    ppDBCalcCreditoObjetoCusto =
        &AddSum(*ppGroupFooterBand3, "ppDBCalcCreditoObjetoCusto", "CREDITO", 166.95, 0.7, 24, kMoney);
    ppDBCalcDebitoObjetoCusto =
        &AddSum(*ppGroupFooterBand3, "ppDBCalcDebitoObjetoCusto", "DEBITO", 192.35, 0.7, 24, kMoney);
    ppDBCalcValorObjetoCusto =
        &AddSum(*ppGroupFooterBand3, "ppDBCalcValorObjetoCusto", "SALDO", 218.02, 0.7, 24, kMoney);
    // A total opens the rows of every line it sums.
    ppDBCalcValorObjetoCusto->SetDrillable(true);
    ppDBCalcPercentualObjetoCusto = &AddSum(*ppGroupFooterBand3, "ppDBCalcPercentualObjetoCusto",
                                            "PERCENTUAL", 243.95, 0.7, 22.75, kWeight);
    for (report::DBCalc* calc : {ppDBCalcCreditoObjetoCusto, ppDBCalcDebitoObjetoCusto,
                                 ppDBCalcValorObjetoCusto, ppDBCalcPercentualObjetoCusto})
        calc->SetResetGroup(&ppGroup3);

    ppGroupFooterBand1 = &ppGroup1.Footer();
    ppGroupFooterBand1->SetName("ppGroupFooterBand1");
    ppGroupFooterBand1->SetHeight(0);

    Band& s = child.Summary();
    s.SetName("ppSummaryBand1");
    s.SetHeight(In(5));
    AddRule(s, "ppLineTotalDespesasTopo", 0, 0.3, kWidth);
    AddLabel(s, "ppLabelTotalDespesasLista", "TOTAL", 3.5, 1, 20, Font(7, true));
    AddSum(s, "ppDBCalcCredito", "CREDITO", 166.95, 1, 24, kMoney);
    AddSum(s, "ppDBCalcDebito", "DEBITO", 192.35, 1, 24, kMoney);
    AddSum(s, "ppDBCalcValor", "SALDO", 218.02, 1, 24, kMoney).SetDrillable(true);
    AddSum(s, "ppDBCalcPercentual", "PERCENTUAL", 243.95, 1, 22.75, kWeight);
    AddRule(s, "ppLineTotalDespesasBase", 0, 4.6, kWidth);
}

// "Comparativo": a line per summary figure, then a line per expense line of either period, each with
// both periods' figures, the variation and its share.
void IncomeStatementLayout::BuildComparisonBlock(report::Report& child) {
    child.Settings().units = report::Units::Inches;
    child.SetPipeline(&ppBDEPipeline_Comparativo);
    child.SetPrintWhenEmpty(false);
    report::Group& all = child.AddGroup("ppGroupComparativo", {});
    all.SetReprintHeaderOnNewPage(true);
    report::Group& section = child.AddGroup("ppGroupSecaoComparativo", "SECAO");

    Band& h = all.Header();
    h.SetName("ppGroupHeaderBandComparativo");
    h.SetOutlineCaption("Comparativo");
    h.SetHeight(In(13));
    AddLabel(h, "ppLabelComparativo", "COMPARATIVO", 0, 1.5, 60, Font(8, true));
    ppLabelPeriodosComparados = &AddLabel(h, "ppLabelPeriodosComparados", {}, 62, 1.9, 150, Font(7));
    AddRule(h, "ppLineComparativoTopo", 0, 6.5, kWidth);
    const double headings = 7.6;
    const double columns[] = {140, 172, 204, 236};
    const char* titles[] = {"Período atual", "Período de comparação", "Variação", "Var. %"};
    for (int i = 0; i < 4; ++i)
        AddLabel(h, QString("ppLabelColunaComparativo%1").arg(i + 1), titles[i], columns[i], headings, 30.7,
                 Font(7, true), Alignment::Right);
    AddRule(h, "ppLineComparativoBase", 0, 11.8, kWidth);

    Band& sh = section.Header();
    sh.SetName("ppGroupHeaderBandSecaoComparativo");
    sh.SetHeight(In(kLine + 0.6));
    AddField(sh, "ppDBTextSecaoComparativo", "SECAO", 3.5, 0.6, 100, Font(7, true), {}, false,
             Alignment::Left);

    Band& d = child.Detail();
    d.SetName("ppDetailBandComparativo");
    d.SetHeight(In(kLine));
    AddField(d, "ppDBTextDescricaoComparativo", "DESCRICAO", 7, 0.3, 130, Font(7), {}, false,
             Alignment::Left);
    const char* fields[] = {"ATUAL", "COMPARACAO", "VARIACAO", "PERCENTUAL_VARIACAO"};
    for (int i = 0; i < 4; ++i)
        // Each period's figure opens that period's rows.
        AddField(d, QString("ppDBText%1Comparativo").arg(fields[i]), fields[i], columns[i], 0.3, 30.7,
                 Font(7), kMoney)
            .SetDrillable(i < 2);

    Band& s = child.Summary();
    s.SetName("ppSummaryBandComparativo");
    s.SetHeight(In(4));
    AddRule(s, "ppLineComparativoFim", 0, 0.8, kWidth);
}

void IncomeStatementLayout::ShowComparison(const QString& currentPeriod, const QString& comparedPeriod) {
    ppLabelPeriodosComparados->SetCaption("Período atual: " + currentPeriod +
                                          "    Período de comparação: " + comparedPeriod);
    ppSubReportComparativo->SetVisible(true);
}

void IncomeStatementLayout::HideComparison() {
    ppSubReportComparativo->SetVisible(false);
    Qr_Comparativo.Close();
}

// The main results as bars, on a page of its own after the lists, under the page header: the band
// takes the page's whole body when the chart shows, and no room at all otherwise.
void IncomeStatementLayout::BuildChart(Band& band) {
    ppGraficoResultados =
        &Place(band.Add<report::BarChart>("ppGraficoResultados"), 0, 4, kWidth, kChartHeight);
    ppGraficoResultados->SetTitle("Principais resultados");
    ppGraficoResultados->SetFont(Font(8));
    ppGraficoResultados->SetValueFormat(kMoney);
    ppGraficoResultados->SetScaleFormat(kCount);
    ppGraficoResultados->SetVisible(false);
}

void IncomeStatementLayout::ShowChart(const std::vector<ctb::income_statement::MainResult>& results,
                                      const QString& currentPeriod, const QString& comparedPeriod) {
    std::vector<QString> categories;
    report::BarChart::Series current{
        "Período atual (" + currentPeriod + ")", QColor::fromRgba(kChartCurrent), {}};
    report::BarChart::Series compared{
        "Período de comparação (" + comparedPeriod + ")", QColor::fromRgba(kChartCompared), {}};
    for (const ctb::income_statement::MainResult& r : results) {
        categories.push_back(QString::fromUtf8(r.label));
        current.values.push_back(r.current);
        compared.values.push_back(r.compared);
    }
    std::vector<report::BarChart::Series> series{std::move(current)};
    if (!comparedPeriod.isEmpty())
        series.push_back(std::move(compared));
    ppGraficoResultados->SetCategories(std::move(categories));
    ppGraficoResultados->SetSeries(std::move(series));
    ppGraficoResultados->SetVisible(true);
    Band& band = ppReport.Summary();
    band.SetStartsNewPage(true);
    band.SetHeight(In(kChartHeight + 4));
}

void IncomeStatementLayout::HideChart() {
    ppGraficoResultados->SetVisible(false);
    ppGraficoResultados->SetSeries({});
    Band& band = ppReport.Summary();
    band.SetStartsNewPage(false);
    band.SetHeight(0);
}

void IncomeStatementLayout::ShowCostObjects(bool byCostObject) {
    for (report::Element* e :
         std::initializer_list<report::Element*>{pplblCodigoObjetoCusto, pplblDescricaoObjetoCusto,
                                                 ppDBTextCodigoObjetoCusto, ppDBTextDescricaoObjetoCusto})
        e->SetVisible(byCostObject);
    ppGroupFooterBand3->SetVisible(byCostObject);
    ppLblCodigoConta->SetLeft(byCostObject ? kCodigoContaComObjeto : kCodigoContaSemObjeto);
    ppLblDescricaoConta->SetLeft(byCostObject ? kDescricaoContaComObjeto : kDescricaoContaSemObjeto);
    ppDBTextDescricaoConta->SetLeft(ppLblDescricaoConta->Left());
    ppDBTextCodigoConta->SetLeft(ppLblCodigoConta->Left());
    myCheckBoxQuebrarObjetoCusto->SetChecked(byCostObject);
}

void IncomeStatementLayout::ShowCostObjectSubtotal(bool subtotal) {
    for (report::Element* e : std::initializer_list<report::Element*>{
             ppDBCalcValorObjetoCusto, ppLineValor, ppDBCalcPercentualObjetoCusto, ppLinePercentual,
             ppLineCredito, ppLineDebito, ppDBCalcCreditoObjetoCusto, ppDBCalcDebitoObjetoCusto})
        e->SetVisible(subtotal);
    ppGroupFooterBand3->SetHeight(In(subtotal ? kSubtotalHeight : kNoSubtotalGap));
}

void IncomeStatementLayout::SetClosingGap() {
    ppGroupFooterBand1->SetHeight(In(kClosingGap));
}

} // namespace report_windows
