// The comparison block: both periods' figures, the variation and its share.
#include "layout_parts.h"

namespace report_windows {

using namespace layout;

// "Comparativo": a line per summary figure, then a line per expense line of either period, each with
// both periods' figures, the variation and its share.
void IncomeStatementLayout::BuildComparisonBlock(report::Report& child) {
    // The report keeps inches while the numbers below are millimetres, so each height goes through
    // In and the Add helpers convert positions themselves.
    child.Settings().units = report::Units::Inches;
    child.SetPipeline(&ppBDEPipeline_Comparativo);
    child.SetPrintWhenEmpty(false);
    // This group has no break field and spans the whole list, which lets its header serve as
    // column headings repeated on each page. The inner group breaks on SECAO, so the rows of a
    // section must arrive together.
    report::Group& all = child.AddGroup("ppGroupComparativo", {});
    all.SetReprintHeaderOnNewPage(true);
    report::Group& section = child.AddGroup("ppGroupSecaoComparativo", "SECAO");

    Band& h = all.Header();
    h.SetName("ppGroupHeaderBandComparativo");
    h.SetOutlineCaption("Comparativo");
    h.SetHeight(In(13));
    AddLabel(h, "ppLabelComparativo", "COMPARATIVO", 0, 1.5, 60, Font(8, true));
    // Created without a caption; ShowComparison fills in the periods.
    ppLabelPeriodosComparados = &AddLabel(h, "ppLabelPeriodosComparados", {}, 62, 1.9, 150, Font(7));
    AddRule(h, "ppLineComparativoTopo", 0, 6.5, kWidth);
    const double headings = 7.6;
    // Shared by headings and figures so that they line up. Columns are 32 mm apart and 30.7 wide,
    // leaving 1.3 between them, and the last ends at 236 + 30.7 = 266.7, which is kWidth.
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
    // In the order of the titles above. The first two are the periods' own figures; the variations
    // are derived and open nothing.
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

// Needs BuildComparisonBlock to have run, since it sets the label used here. It does not open
// Qr_Comparativo.
void IncomeStatementLayout::ShowComparison(const QString& currentPeriod, const QString& comparedPeriod) {
    ppLabelPeriodosComparados->SetCaption("Período atual: " + currentPeriod +
                                          "    Período de comparação: " + comparedPeriod);
    ppSubReportComparativo->SetVisible(true);
}

void IncomeStatementLayout::HideComparison() {
    ppSubReportComparativo->SetVisible(false);
    // Closing the query drops the rows of the last comparison along with the hidden block.
    Qr_Comparativo.Close();
}

} // namespace report_windows
