// The chart of the main results.
#include "layout_parts.h"

namespace report_windows {

using namespace layout;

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

} // namespace report_windows
