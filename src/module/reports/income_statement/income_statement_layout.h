#pragma once

#include <QRgb>
#include <QString>
#include <array>
#include <memory>
#include <vector>

#include "module/reports/income_statement/queries/main_results.h"
#include "platform/db/query.h"
#include "platform/report/query_pipeline.h"
#include "platform/report/report.h"

namespace report {
class BarChart;
class CheckBox;
class DBCalc;
class DBText;
class Image;
class Label;
class Line;
class SubReport;
} // namespace report

namespace report_windows {

// The income statement as a banded report: page header with logo, company and period; the summary
// block; the stock list by family and group; the expense list by account and cost object. Element
// names are the ones the window's run and print-time rules address.
class IncomeStatementLayout {
public:
    IncomeStatementLayout(db::Query& lucroBrutoAtualizado, db::Query& lucroLiquido, db::Query& relatorio,
                          db::Query& despesaContabil);
    ~IncomeStatementLayout();

    report::Report ppReport;

    report::QueryPipeline ppBDEPipeline_LucroBrutoAtualizado;
    report::QueryPipeline ppBDEPipeline_LucroLiquido;
    report::QueryPipeline ppBDEPipeline;
    report::QueryPipeline ppBDEPipeline_DespesaContabil;
    // The comparison block's rows (see ComparisonRows), filled by the run that compares.
    db::Query Qr_Comparativo;
    report::QueryPipeline ppBDEPipeline_Comparativo{Qr_Comparativo};
    // The rows of the block by month or quarter (see PeriodRows), filled by a run laid out so.
    db::Query Qr_PorPeriodo;
    report::QueryPipeline ppBDEPipeline_PorPeriodo{Qr_PorPeriodo};

    // Page header.
    report::Image* ppImage1 = nullptr;
    report::Label* ppEmpresa = nullptr;
    report::Label* ppDataBase = nullptr;
    // Its width in inches, and with the comparison period beside the period (up to the check box).
    static constexpr double kDataBaseWidth = 80 / 25.4;
    static constexpr double kDataBaseWidthComparing = 170 / 25.4;
    report::CheckBox* myCheckBoxQuebrarObjetoCusto = nullptr;
    // Page footer.
    report::Label* ppNomeUsuario = nullptr;
    // Main group header (hidden in the stored layout; each run shows it).
    report::Band* ppGroupHeaderBand2 = nullptr;
    report::SubReport* ppSubReport2 = nullptr;
    report::SubReport* ppSubReport1 = nullptr;
    // The comparison block, between the summary block and the stock list; only a run that compares
    // shows it, and then the header names both periods.
    report::SubReport* ppSubReportComparativo = nullptr;
    report::Label* ppLabelPeriodosComparados = nullptr;
    // `vertical`: each period's figure beside its share of that period's net revenue.
    void ShowComparison(const QString& currentPeriod, const QString& comparedPeriod, bool vertical = false);
    void HideComparison();

    // The block by month or quarter, after the summary block (and the comparison block), on pages of its
    // own: as many page widths as its columns need, each with the row titles. A page holds up to
    // kPeriodSlots columns; the longest period (24 columns and the total, with their shares) takes
    // kPeriodPages page widths.
    static constexpr int kPeriodSlots = 7;
    static constexpr int kPeriodPages = 7;
    struct PeriodPage {
        report::SubReport* sub = nullptr;
        report::Label* heading = nullptr;
        std::array<report::Label*, kPeriodSlots> valueTitles{};
        std::array<report::Label*, kPeriodSlots> shareTitles{};
        std::array<report::DBText*, kPeriodSlots> values{};
        std::array<report::DBText*, kPeriodSlots> shares{};
    };
    std::array<PeriodPage, kPeriodPages> periodPages_{};
    // `columnTitles`: the months or quarters, then "Total"; `vertical`: each figure's share of its
    // column's net revenue beside it.
    void ShowPeriodBlock(const std::vector<QString>& columnTitles, bool vertical);
    void HidePeriodBlock();

    // The chart of the main results, on the last page; only a run that asks for it shows it. Without a
    // comparison period (empty) it draws the current period alone.
    report::BarChart* ppGraficoResultados = nullptr;
    static constexpr double kChartHeight = 155; // mm: the page's body less the gap above
    // The bars' colours: the current period's and the comparison period's.
    static constexpr QRgb kChartCurrent = 0xff1f4e79;
    static constexpr QRgb kChartCompared = 0xffa5a5a5;
    void ShowChart(const std::vector<ctb::income_statement::MainResult>& results,
                   const QString& currentPeriod, const QString& comparedPeriod);
    void HideChart();

    // Expense list elements the run moves or hides.
    report::Label* pplblCodigoObjetoCusto = nullptr;
    report::Label* pplblDescricaoObjetoCusto = nullptr;
    report::Label* ppLblCodigoConta = nullptr;
    report::Label* ppLblDescricaoConta = nullptr;
    report::DBText* ppDBTextCodigoObjetoCusto = nullptr;
    report::DBText* ppDBTextDescricaoObjetoCusto = nullptr;
    report::DBText* ppDBTextCodigoConta = nullptr;
    report::DBText* ppDBTextDescricaoConta = nullptr;
    report::Band* ppGroupFooterBand1 = nullptr;
    report::Band* ppGroupFooterBand3 = nullptr;
    // The eight cost-object subtotal elements.
    report::DBCalc* ppDBCalcCreditoObjetoCusto = nullptr;
    report::DBCalc* ppDBCalcDebitoObjetoCusto = nullptr;
    report::DBCalc* ppDBCalcValorObjetoCusto = nullptr;
    report::DBCalc* ppDBCalcPercentualObjetoCusto = nullptr;
    report::Line* ppLineCredito = nullptr;
    report::Line* ppLineDebito = nullptr;
    report::Line* ppLineValor = nullptr;
    report::Line* ppLinePercentual = nullptr;

    // Left positions of the account columns, in inches, with and without the cost-object columns.
    static constexpr double kCodigoContaComObjeto = 3.5158;
    static constexpr double kDescricaoContaComObjeto = 3.9446;
    static constexpr double kCodigoContaSemObjeto = 0.0937;
    static constexpr double kDescricaoContaSemObjeto = 0.5226;

    // The expense list with or without its cost-object columns and subtotals; the account columns move
    // into the space of the hidden ones. The header check box shows the choice.
    void ShowCostObjects(bool byCostObject);
    // A cost object's subtotal line, or only a small gap where it would stand (a one-line cost object,
    // whose subtotal would repeat its line).
    void ShowCostObjectSubtotal(bool subtotal);
    // The gap between the last cost object and the list's closing total.
    void SetClosingGap();

private:
    // The comparison block's elements that a run with the vertical analysis moves.
    report::DBText* comparisonDescription_ = nullptr;
    std::array<report::DBText*, 4> comparisonValues_{};
    std::array<report::Element*, 4> comparisonTitles_{};
    std::array<report::DBText*, 2> comparisonShares_{};
    std::array<report::Label*, 2> comparisonShareTitles_{};

    void BuildSettings();
    void BuildPageHeader();
    void BuildPageFooter();
    void BuildSummaryBlock(report::Band& band);
    void BuildStockList(report::Report& child);
    void BuildExpenseList(report::Report& child);
    void BuildComparisonBlock(report::Report& child);
    void BuildPeriodBlockPage(report::Report& child, PeriodPage& page, int number);
    void BuildChart(report::Band& band);
};

} // namespace report_windows
