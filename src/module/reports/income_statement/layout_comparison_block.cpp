// The comparison block: both periods' figures, the variation and its share.
#include "layout_parts.h"

namespace report_windows {

using namespace layout;

// "Comparativo": a line per summary figure, then a line per expense line of either period, each with
// both periods' figures, the variation and its share.
void IncomeStatementLayout::BuildComparisonBlock(report::Report& child) {
    // In turns the millimetres used below into inches, so the child report must measure in inches
    // too.
    child.Settings().units = report::Units::Inches;
    child.SetPipeline(&ppBDEPipeline_Comparativo);
    child.SetPrintWhenEmpty(false);
    // With no field to break on, this group spans all the rows; its header carries the column
    // titles and is repeated on each new page.
    report::Group& all = child.AddGroup("ppGroupComparativo", {});
    all.SetReprintHeaderOnNewPage(true);
    // Breaks when SECAO changes, so the rows must come ordered by section.
    report::Group& section = child.AddGroup("ppGroupSecaoComparativo", "SECAO");

    Band& h = all.Header();
    h.SetName("ppGroupHeaderBandComparativo");
    h.SetOutlineCaption("Comparativo");
    h.SetHeight(In(13));
    AddLabel(h, "ppLabelComparativo", "COMPARATIVO", 0, 1.5, 60, Font(8, true));
    // Its caption stays empty until ShowComparison fills in the two periods.
    ppLabelPeriodosComparados = &AddLabel(h, "ppLabelPeriodosComparados", {}, 62, 1.9, 150, Font(7));
    AddRule(h, "ppLineComparativoTopo", 0, 6.5, kWidth);
    const double headings = 7.6;
    // Left edges in millimetres, 32 apart for fields 30.7 wide; the last one ends at 236 + 30.7 =
    // 266.7, the full printable width.
    const double columns[] = {140, 172, 204, 236};
    const char* titles[] = {"Período atual", "Período de comparação", "Variação", "Var. %"};
    // The titles and fields are kept in members because ShowComparison moves them for each layout.
    for (int i = 0; i < 4; ++i)
        comparisonTitles_[i] = &AddLabel(h, QString("ppLabelColunaComparativo%1").arg(i + 1), titles[i],
                                         columns[i], headings, 30.7, Font(7, true), Alignment::Right);
    AddRule(h, "ppLineComparativoBase", 0, 11.8, kWidth);

    Band& sh = section.Header();
    sh.SetName("ppGroupHeaderBandSecaoComparativo");
    sh.SetHeight(In(kLine + 0.6));
    AddField(sh, "ppDBTextSecaoComparativo", "SECAO", 3.5, 0.6, 100, Font(7, true), {}, false,
             Alignment::Left);

    Band& d = child.Detail();
    d.SetName("ppDetailBandComparativo");
    d.SetHeight(In(kLine));
    comparisonDescription_ = &AddField(d, "ppDBTextDescricaoComparativo", "DESCRICAO", 7, 0.3, 130, Font(7),
                                       {}, false, Alignment::Left);
    const char* fields[] = {"ATUAL", "COMPARACAO", "VARIACAO", "PERCENTUAL_VARIACAO"};
    for (int i = 0; i < 4; ++i) {
        // Each period's figure opens that period's rows.
        comparisonValues_[i] = &AddField(d, QString("ppDBText%1Comparativo").arg(fields[i]), fields[i],
                                         columns[i], 0.3, 30.7, Font(7), kMoney);
        comparisonValues_[i]->SetDrillable(i < 2);
    }
    // The shares of net revenue, beside each period's figure when the run asks for them.
    const char* shares[] = {"AV_ATUAL", "AV_COMPARACAO"};
    // Created at left 0 and hidden; ShowComparison gives them their place and decides whether they
    // show.
    for (int i = 0; i < 2; ++i) {
        comparisonShareTitles_[i] = &AddLabel(h, QString("ppLabelAVComparativo%1").arg(i + 1), "AV %", 0,
                                              headings, 14, Font(7, true), Alignment::Right);
        comparisonShares_[i] = &AddField(d, QString("ppDBText%1Comparativo").arg(shares[i]), shares[i], 0,
                                         0.3, 14, Font(7), kMoney);
        comparisonShareTitles_[i]->SetVisible(false);
        comparisonShares_[i]->SetVisible(false);
    }

    Band& s = child.Summary();
    s.SetName("ppSummaryBandComparativo");
    s.SetHeight(In(4));
    AddRule(s, "ppLineComparativoFim", 0, 0.8, kWidth);
}

// Needs BuildComparisonBlock to have run, as it works on the elements stored there. Each position,
// width and visibility is set for both cases, so it can be called again with another choice of
// shares.
void IncomeStatementLayout::ShowComparison(const QString& currentPeriod, const QString& comparedPeriod,
                                           bool vertical) {
    // With the shares, each period's figure and its share sit side by side, the description narrower.
    const double plain[] = {140, 172, 204, 236};
    // Only the two period figures move. The first is at 108, its share from 139 to 153, and the
    // second figure starts at 155; that one's share runs from 186 to 200, before the variation at
    // 204.
    const double withShares[] = {108, 155, 204, 236};
    for (int i = 0; i < 4; ++i) {
        const double left = In(vertical ? withShares[i] : plain[i]);
        comparisonValues_[i]->SetLeft(left);
        comparisonTitles_[i]->SetLeft(left);
    }
    for (int i = 0; i < 2; ++i) {
        // 31 mm steps past the 30.7 mm figure. Without shares the position has no effect, since
        // the elements are hidden.
        const double left = In((vertical ? withShares[i] : plain[i]) + 31);
        comparisonShares_[i]->SetLeft(left);
        comparisonShareTitles_[i]->SetLeft(left);
        comparisonShares_[i]->SetVisible(vertical);
        comparisonShareTitles_[i]->SetVisible(vertical);
    }
    // The description starts at 7 mm, so it ends at 107 with shares, just before the figure at
    // 108, and at 137 without, before the one at 140.
    comparisonDescription_->SetWidth(In(vertical ? 100 : 130));
    ppLabelPeriodosComparados->SetCaption("Período atual: " + currentPeriod +
                                          "    Período de comparação: " + comparedPeriod);
    ppSubReportComparativo->SetVisible(true);
}

// Hides the block and closes its query. The moved columns can stay where they are, because
// ShowComparison places them anew.
void IncomeStatementLayout::HideComparison() {
    ppSubReportComparativo->SetVisible(false);
    Qr_Comparativo.Close();
}

} // namespace report_windows
