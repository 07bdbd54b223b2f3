// The block of a run laid out by month or quarter: the summary figures and the expense lines, a column
// per month or quarter and the total, on pages of its own.
#include "layout_parts.h"

#include "module/reports/income_statement/queries/period_rows.h"

namespace report_windows {

using namespace layout;

namespace {

// Row titles start at 3.5 and run 84 wide, so they end at 87.5, just short of the first column at
// 88.
constexpr double kRowTitleLeft = 3.5;
constexpr double kRowTitleWidth = 84;
constexpr double kFirstColumn = 88;
constexpr double kValueWidth = 23;
constexpr double kShareWidth = 12;
constexpr double kGap = 1.5;

// How many columns a page holds, with or without their shares of net revenue.
int ColumnsPerPage(bool vertical) {
    // A column takes 23 + 1.5 = 24.5, or 36.5 with its share. ShowPeriodBlock repeats this sum to
    // place the slots, so the two must change together.
    const double column = kValueWidth + kGap + (vertical ? kShareWidth : 0);
    // The cast drops the part of a column that doesn't fit: a space of 100 would hold 4 columns
    // without shares and 2 with them. The cap keeps slot indexes inside the arrays of PeriodPage.
    return std::min(IncomeStatementLayout::kPeriodSlots, static_cast<int>((kWidth - kFirstColumn) / column));
}

} // namespace

// One page width of the block: the row titles and as many columns as fit. Each starts a page; a run
// fills its slots with the columns that page shows.
void IncomeStatementLayout::BuildPeriodBlockPage(report::Report& child, PeriodPage& page, int number) {
    // The child measures in inches, so the sizes handed straight to its bands go through In().
    child.Settings().units = report::Units::Inches;
    child.SetPipeline(&ppBDEPipeline_PorPeriodo);
    child.SetPrintWhenEmpty(false);
    child.Title().SetName(QString("ppTitleBandPorPeriodo%1").arg(number));
    // The title band prints nothing; it is there only to start the new page.
    child.Title().SetHeight(0);
    child.Title().SetStartsNewPage(true);
    // Without a field to break on, this group spans all the rows, and its header carries the
    // column titles onto each page the rows run over to.
    report::Group& all = child.AddGroup(QString("ppGroupPorPeriodo%1").arg(number), {});
    all.SetReprintHeaderOnNewPage(true);
    report::Group& section = child.AddGroup(QString("ppGroupSecaoPorPeriodo%1").arg(number), "SECAO");

    Band& h = all.Header();
    h.SetName(QString("ppGroupHeaderBandPorPeriodo%1").arg(number));
    // Only the first page width enters the outline, so the block is listed there once.
    if (number == 0)
        h.SetOutlineCaption("Demonstrativo por período");
    h.SetHeight(In(13));
    // Kept because ShowPeriodBlock rewrites the caption on each run.
    page.heading = &AddLabel(h, QString("ppLabelPorPeriodo%1").arg(number), "DEMONSTRATIVO POR PERÍODO", 0,
                             1.5, 120, Font(8, true));
    AddRule(h, QString("ppLinePorPeriodoTopo%1").arg(number), 0, 6.5, kWidth);
    AddRule(h, QString("ppLinePorPeriodoBase%1").arg(number), 0, 11.8, kWidth);

    Band& sh = section.Header();
    sh.SetName(QString("ppGroupHeaderBandSecaoPorPeriodo%1").arg(number));
    sh.SetHeight(In(kLine + 0.6));
    AddField(sh, QString("ppDBTextSecaoPorPeriodo%1").arg(number), "SECAO", kRowTitleLeft, 0.6, 100,
             Font(7, true), {}, false, Alignment::Left);

    Band& d = child.Detail();
    d.SetName(QString("ppDetailBandPorPeriodo%1").arg(number));
    d.SetHeight(In(kLine));
    // Indented under its section title and narrowed by the same 3.5, so it too ends at 87.5.
    AddField(d, QString("ppDBTextDescricaoPorPeriodo%1").arg(number), "DESCRICAO", 7, 0.3,
             kRowTitleWidth - 3.5, Font(7), {}, false, Alignment::Left);
    // Every slot is created here, at left 0 and without a title or data field; ShowPeriodBlock
    // places and binds the ones a run needs.
    for (int slot = 0; slot < kPeriodSlots; ++slot) {
        page.valueTitles[slot] = &AddLabel(h, QString("ppLabelColunaPorPeriodo%1_%2").arg(number).arg(slot),
                                           {}, 0, 7.6, kValueWidth, Font(7, true), Alignment::Right);
        page.shareTitles[slot] = &AddLabel(h, QString("ppLabelAVPorPeriodo%1_%2").arg(number).arg(slot),
                                           "AV %", 0, 7.6, kShareWidth, Font(7, true), Alignment::Right);
        // A figure of any column opens that month's or quarter's rows.
        page.values[slot] = &AddField(d, QString("ppDBTextPorPeriodo%1_%2").arg(number).arg(slot), {}, 0, 0.3,
                                      kValueWidth, Font(7), kMoney);
        page.values[slot]->SetDrillable(true);
        page.shares[slot] = &AddField(d, QString("ppDBTextAVPorPeriodo%1_%2").arg(number).arg(slot), {}, 0,
                                      0.3, kShareWidth, Font(7), kMoney);
    }

    Band& s = child.Summary();
    s.SetName(QString("ppSummaryBandPorPeriodo%1").arg(number));
    s.SetHeight(In(4));
    AddRule(s, QString("ppLinePorPeriodoFim%1").arg(number), 0, 0.8, kWidth);
}

// Spreads the columns over the pages already built, perPage to each, and can be called again with
// other columns or with shares switched on or off, since it sets the place and visibility of every
// slot anew.
void IncomeStatementLayout::ShowPeriodBlock(const std::vector<QString>& columnTitles, bool vertical) {
    const int perPage = ColumnsPerPage(vertical);
    const int columns = static_cast<int>(columnTitles.size());
    // Rounds up: 7 columns at 3 a page give (7 + 2) / 3 = 3 pages. perPage must be at least 1.
    const int pages = (columns + perPage - 1) / perPage;
    // Goes through all the pages, not just those in use, so that one shown by a longer earlier run
    // is hidden again.
    for (int number = 0; number < kPeriodPages; ++number) {
        PeriodPage& page = periodPages_[number];
        page.sub->SetVisible(number < pages);
        page.heading->SetCaption(
            number == 0
                ? "DEMONSTRATIVO POR PERÍODO"
                : QString("DEMONSTRATIVO POR PERÍODO (continuação, %1 de %2)").arg(number + 1).arg(pages));
        for (int slot = 0; slot < kPeriodSlots; ++slot) {
            const int column = number * perPage + slot; // 0-based
            // The test on perPage matters: at 3 a page, slot 3 of page 0 would otherwise repeat
            // column 3, which belongs to slot 0 of page 1.
            const bool shown = number < pages && slot < perPage && column < columns;
            // With shares, slot 2 starts at 88 + 2 * 36.5 = 161 and its share at 184.
            const double left = kFirstColumn + slot * (kValueWidth + kGap + (vertical ? kShareWidth : 0));
            for (report::Element* e : {static_cast<report::Element*>(page.valueTitles[slot]),
                                       static_cast<report::Element*>(page.values[slot])}) {
                e->SetLeft(In(left));
                e->SetVisible(shown);
            }
            for (report::Element* e : {static_cast<report::Element*>(page.shareTitles[slot]),
                                       static_cast<report::Element*>(page.shares[slot])}) {
                e->SetLeft(In(left + kValueWidth));
                e->SetVisible(shown && vertical);
            }
            // An unused slot may point past the end of columnTitles, so it must be skipped before
            // the title is read.
            if (!shown)
                continue;
            // Titles are indexed from 0 but the fields are numbered from 1: the column at index 3
            // reads the fields of number 4.
            const auto c = static_cast<std::size_t>(column + 1);
            page.valueTitles[slot]->SetCaption(columnTitles[static_cast<std::size_t>(column)]);
            page.values[slot]->SetDataField(
                QString::fromStdString(ctb::income_statement::PeriodValueField(c)));
            page.shares[slot]->SetDataField(
                QString::fromStdString(ctb::income_statement::PeriodShareField(c)));
        }
    }
    // The lists after the block start a page of their own too.
    ppSubReport2->Child().Title().SetStartsNewPage(true);
}

// Undoes ShowPeriodBlock for a run without the block.
void IncomeStatementLayout::HidePeriodBlock() {
    for (PeriodPage& page : periodPages_)
        page.sub->SetVisible(false);
    // The layout keeps this setting between runs; left on, the lists would still start a page of
    // their own with no block before them.
    ppSubReport2->Child().Title().SetStartsNewPage(false);
    Qr_PorPeriodo.Close();
}

} // namespace report_windows
