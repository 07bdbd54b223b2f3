/*
 * Checks how the report engine places bands and elements on pages: page breaks and repeated
 * headings, kept-together groups, clipping, wrapping, subreports, sums and print events. The tests
 * build a report in code or take the expense list from the test support, produce its pages and
 * compare the position, page and number of the printed texts. Distances are designed in
 * millimetres but measured on the pages in points, hence the factor kMm. Several tests produce the
 * same report twice, to show that no state is carried over between runs.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/report/db_calc.h"
#include "platform/report/db_text.h"
#include "platform/report/group.h"
#include "platform/report/label.h"
#include "platform/report/memo.h"
#include "platform/report/sub_report.h"
#include "platform/report/system_variable.h"
#include "platform/report/text_metrics.h"
#include "report_test_support.h"

using namespace report;
using namespace report_test;

namespace {

// Points per millimetre: an inch is 72 points or 25.4 mm.
constexpr double kMm = 72.0 / 25.4;

// QApplication keeps references to argc and argv, so these must live as long as it does. Standing
// before it in the same file, they are initialised earlier and destroyed later. The application
// itself exists before any test runs.
int argc = 1;
char arg0[] = "report_test";
char* argv[] = {arg0, nullptr};
QApplication app(argc, argv);

// The texts keep the order in which TextsOf returns them, which a later test relies on to find the
// first text of a page.
std::vector<PlacedText> OnPage(const PageList& pages, int page) {
    std::vector<PlacedText> result;
    for (const PlacedText& t : TextsOf(pages)) {
        if (t.page == page) {
            result.push_back(t);
        }
    }
    return result;
}

} // namespace

TEST(ReportLayout, GroupHeadingRepeatsAtTheTopOfEveryFurtherPage) {
    ExpenseReport sample = MakeExpenseReport(2, 80);
    const PageList pages = Produce(*sample.report);
    ASSERT_GE(pages.Count(), 4);

    const auto first = FindText(pages, "Cost object", 1);
    ASSERT_TRUE(first);
    for (int page = 2; page <= pages.Count(); ++page) {
        // The first text under the page title is the heading of the group the page continues.
        const auto texts = OnPage(pages, page);
        const auto heading = FindText(pages, "Cost object", page);
        ASSERT_TRUE(heading) << "page " << page;
        EXPECT_DOUBLE_EQ(heading->y, first->y) << "page " << page;
        for (const PlacedText& t : texts) {
            if (t.text.startsWith("Account")) {
                // No row of the list may stand above the repeated heading.
                EXPECT_GT(t.y, heading->y) << "page " << page;
            }
        }
    }
    // The heading of the second object names it, also where it is repeated.
    EXPECT_EQ(CountText(pages, "OBJ1") + CountText(pages, "OBJ2"), CountText(pages, "Cost object"));
    // Every row printed exactly once, in order.
    EXPECT_EQ(CountText(pages, "Account 1.80"), 1);
    // The last row of one object and the first of the next are the likeliest to be lost or doubled
    // where the group changes.
    EXPECT_EQ(CountText(pages, "Account 2.1"), 1);
}

TEST(ReportLayout, KeepTogetherMovesAGroupThatWouldBreakToTheNextPage) {
    // Three groups of 112 mm on a 256 mm body: the third would break.
    for (const bool keep : {false, true}) {
        // Two groups take 224 mm and leave 32 mm, so the third can start on page 1 but not end
        // there. Its last row is on page 2 either way; only the place of its heading depends on
        // the setting.
        ExpenseReport sample = MakeExpenseReport(3, 20);
        sample.report->Groups()[0]->SetKeepTogether(keep);
        const PageList pages = Produce(*sample.report);
        const auto heading = FindText(pages, "OBJ3");
        ASSERT_TRUE(heading);
        EXPECT_EQ(heading->page, keep ? 2 : 1) << "keep together " << keep;
        EXPECT_EQ(FindText(pages, "Account 3.20")->page, 2);
        if (keep) {
            // The moved group starts at the very top of the body, level with the first group on
            // page 1.
            EXPECT_DOUBLE_EQ(heading->y, FindText(pages, "OBJ1", 1)->y);
        }
    }
}

// A keep-together group longer than a page cannot be kept together: it flows, and the pages go to the
// device while the group is still being produced instead of all at its end.
TEST(ReportLayout, KeepTogetherLongerThanAPageFlowsAndHandsPagesOnAsTheyAreFull) {
    // Keeps nothing but the number of pages received, so a row's event can see how many have been
    // handed over so far.
    struct CountingDevice : Device {
        int pages = 0;
        void BeginDocument(const DocumentInfo&) override {}
        void AddPage(Page&&) override { ++pages; }
        void EndDocument() override {}
    } device;
    ExpenseReport sample = MakeExpenseReport(1, 400);
    // A group without a break field never changes, so it encloses the 400 rows as one unit.
    Group& whole = sample.report->AddGroup("Whole", {});
    whole.SetKeepTogether(true);
    // If the last row were never seen, the -1 would fail the comparison below, as at least 5 pages
    // are required first.
    int pagesAtTheLastRow = -1;
    sample.report->Detail().beforePrint = [&](Band&) {
        if (sample.rows->FieldValue("ACCOUNT").toString() == "Account 1.400")
            pagesAtTheLastRow = device.pages;
    };
    sample.report->Print(device);
    ASSERT_GE(device.pages, 5);
    // Only the page of the last row and the one of the closing lines are still to come.
    EXPECT_GE(pagesAtTheLastRow, device.pages - 2);

    // On the pages: the group does not fit in what is left of the first page, so it starts on the next,
    // as a group kept together does, and runs on from there without a gap.
    const PageList pages = Produce(*sample.report);
    EXPECT_EQ(FindText(pages, "Account 1.1")->page, 2);
    EXPECT_EQ(FindText(pages, "Account 1.40")->page, 2);
    EXPECT_GE(FindText(pages, "Account 1.400")->page, pages.Count() - 1);
}

// A value printed only when it changes prints again on the first line of every page.
TEST(ReportLayout, PrintedOnlyWhenChangedPrintsAgainAtTheTopOfANewPage) {
    // Declared before the report, which is given only a pointer to it.
    TablePipeline rows({"OBJECT", "ACCOUNT"});
    for (int i = 1; i <= 120; ++i)
        rows.AddRow({i <= 100 ? "OBJ1" : "OBJ2", QString("Account %1").arg(i)});
    Report r;
    r.Settings().units = Units::Millimetres;
    r.Settings().paperName = QStringLiteral("A4");
    r.Settings().margins = {10, 10, 10, 10};
    r.SetPipeline(&rows);
    r.Detail().SetHeight(5);
    auto& object = r.Detail().Add<DBText>("Object", "OBJECT");
    object.SetGeometry(0, 0, 30, 4);
    object.SetSuppressRepeatedValues(true);
    r.Detail().Add<DBText>("Account", "ACCOUNT").SetGeometry(40, 0, 30, 4);

    const PageList pages = Produce(r);
    ASSERT_GE(pages.Count(), 3);
    for (int page = 1; page <= pages.Count(); ++page) {
        SCOPED_TRACE(page);
        // The Object element was added first, so its text comes before the account on the same
        // row. If the value were suppressed, the first text would be an account.
        std::vector<PlacedText> texts = OnPage(pages, page);
        ASSERT_GE(texts.size(), 2u);
        EXPECT_TRUE(texts[0].text == "OBJ1" || texts[0].text == "OBJ2") << texts[0].text.toStdString();
        EXPECT_NEAR(texts[0].y, texts[1].y, 0.01); // on the page's first line
    }
    // One print at the top of each page and one more where OBJ1 gives way to OBJ2 after row 100.
    // The change falls inside a page; on a page's first row it would coincide with the print
    // already due there.
    EXPECT_EQ(CountText(pages, "OBJ1") + CountText(pages, "OBJ2"), pages.Count() + 1);
}

// A fixed box clips its text at whole characters: a long name never runs into the next column, and a
// right-aligned text keeps its end.
TEST(ReportLayout, TextIsClippedToItsBoxUnlessAutoSized) {
    const QString name = "COMERCIAL DE ALIMENTOS E BEBIDAS DO VALE DO PARAIBA LTDA";
    TablePipeline rows({"NAME"});
    rows.AddRow({name});
    Report r;
    r.Settings().units = Units::Millimetres;
    r.SetPipeline(&rows);
    r.Detail().SetHeight(5);
    auto& left = r.Detail().Add<DBText>("Left", "NAME");
    left.SetGeometry(0, 0, 30, 4);
    auto& right = r.Detail().Add<DBText>("Right", "NAME");
    right.SetGeometry(40, 0, 30, 4);
    right.SetAlignment(Alignment::Right);
    auto& grown = r.Detail().Add<DBText>("Grown", "NAME");
    grown.SetGeometry(80, 0, 30, 4);
    grown.SetAutoSize(true);

    const PageList pages = Produce(r);
    const std::vector<PlacedText> texts = TextsOf(pages);
    ASSERT_EQ(texts.size(), 3u);
    // The elements are given no font, so the default FontSpec must be used for measuring as well.
    TextMetrics metrics;
    const double box = 30 * kMm;
    // The left-aligned text loses its end. The lower bound of 5 characters keeps an empty or
    // nearly empty text from passing.
    EXPECT_TRUE(name.startsWith(texts[0].text) && texts[0].text.size() > 5 &&
                texts[0].text.size() < name.size())
        << texts[0].text.toStdString();
    EXPECT_LE(metrics.Width(FontSpec{}, texts[0].text), box + 0.01);
    // One more character would exceed the box, so no more was cut than necessary.
    EXPECT_GT(metrics.Width(FontSpec{}, name.left(texts[0].text.size() + 1)), box);
    EXPECT_TRUE(name.endsWith(texts[1].text) && texts[1].text.size() < name.size())
        << texts[1].text.toStdString();
    // The first text starts at the left edge of its box, so 40 mm further is the left edge of the
    // second box and another 30 mm its right edge, where the right-aligned text must end.
    EXPECT_NEAR(texts[1].x + metrics.Width(FontSpec{}, texts[1].text), texts[0].x + 40 * kMm + box, 0.05);
    EXPECT_GT(metrics.Width(FontSpec{}, name.right(texts[1].text.size() + 1)), box);
    EXPECT_EQ(texts[2].text, name);
}

TEST(ReportLayout, MemoWrapsAtWordsKeepsEmptyLinesAndStretchesItsBand) {
    // The report has no pipeline, and its detail band still prints once.
    Report r;
    r.Settings().units = Units::Millimetres;
    r.Settings().margins = {10, 10, 10, 10};
    const QString first =
        "A description of an inconsistency long enough to need several lines in a narrow box";
    const QString second = "Second paragraph";
    auto& memo = r.Detail().Add<Memo>("Description");
    r.Detail().SetHeight(4);
    memo.SetGeometry(20, 0, 40, 4);
    memo.SetFont({"Arial", 8});
    memo.SetLines(first + "\n\n" + second);
    r.Summary().SetHeight(5);
    r.Summary().Add<Label>("After", "After the memo").SetGeometry(0, 0, 40, 4);

    const PageList pages = Produce(r);
    std::vector<PlacedText> lines;
    for (const PlacedText& t : TextsOf(pages)) {
        if (t.text != "After the memo") {
            lines.push_back(t);
        }
    }
    ASSERT_GE(lines.size(), 4u);
    QStringList joined;
    TextMetrics metrics;
    // The last line is the second paragraph and is left out, so that what is joined here is the
    // first paragraph alone.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        joined << lines[i].text;
        EXPECT_LE(metrics.Width({"Arial", 8}, lines[i].text), 40 * kMm + 0.01);
        EXPECT_FALSE(lines[i].text.endsWith(' '));
    }
    // Joining with single spaces restores the paragraph only if each break fell at a space and no
    // word was lost.
    EXPECT_EQ(joined.join(' '), first) << "words are never split";
    const double spacing = metrics.LineSpacing({"Arial", 8});
    // An empty line prints no text but takes up its height, so the two neighbours are two line
    // spacings apart.
    EXPECT_NEAR(lines.back().y - lines[lines.size() - 2].y, 2 * spacing, 0.01) << "the empty line is kept";
    EXPECT_EQ(lines.back().text, second);
    // The band grew: the next band starts under the last line, not at the designed 4 mm.
    EXPECT_GT(FindText(pages, "After the memo")->y, lines.back().y);
}

TEST(ReportLayout, SecondSubreportIsShiftedDownByWhatTheFirstTook) {
    Report r;
    r.Settings().units = Units::Millimetres;
    r.Settings().margins = {10, 10, 10, 10};
    r.Detail().SetHeight(20);
    // These own the rows, while the child reports receive plain pointers, so they have to live
    // until the pages are produced.
    auto first = ExpenseRows(1, 10);
    auto second = ExpenseRows(2, 1);
    auto& above = r.Detail().Add<SubReport>("Stock");
    above.SetGeometry(0, 1, 190, 5);
    auto& below = r.Detail().Add<SubReport>("Expenses");
    below.SetGeometry(0, 8, 190, 5);
    r.Detail().Add<Label>("Closing", "Closing line").SetGeometry(0, 15, 50, 4);
    for (auto [sub, rows] : {std::pair{&above, first.get()}, std::pair{&below, second.get()}}) {
        Report& child = sub->Child();
        child.Settings().units = Units::Millimetres;
        child.SetPipeline(rows);
        child.Detail().SetHeight(5);
        child.Detail().Add<DBText>("Account", "ACCOUNT").SetGeometry(10, 0, 60, 4);
    }

    const PageList pages = Produce(r);
    const double top1 = FindText(pages, "Account 1.1")->y;
    const double last1 = FindText(pages, "Account 1.10")->y;
    // Ten rows of 5 mm have nine steps between the first and the last, 45 mm.
    EXPECT_NEAR(last1 - top1, 9 * 5 * kMm, 0.01);
    // The second starts 2 mm (its designed distance) under the 50 mm the first took.
    std::optional<PlacedText> secondRow;
    // Both subreports print an Account 1.1, so the second one is recognised by standing lower on
    // the page.
    for (const PlacedText& t : TextsOf(pages)) {
        if (t.text == "Account 1.1" && t.y > top1) {
            secondRow = t; // the first row of the second subreport
            break;
        }
    }
    ASSERT_TRUE(secondRow);
    // The first subreport is designed from 1 to 6 mm and the second from 8 mm, which leaves the 2
    // mm gap. The first grows to 50 mm, so the rows start 52 mm apart.
    EXPECT_NEAR(secondRow->y - top1, (50 + 2) * kMm, 0.01);
    // The same rule applies to an ordinary label: the second subreport prints two rows, 10 mm, and
    // was designed to end at 13 mm, 2 mm above the label.
    EXPECT_NEAR(FindText(pages, "Closing line")->y - secondRow->y, (10 + 2) * kMm, 0.01);
}

TEST(ReportLayout, BlankWhenZeroAndPrintedOnlyWhenChanged) {
    TablePipeline rows({"OBJECT", "AMOUNT"});
    rows.AddRow({"OBJ1", 0.0});
    rows.AddRow({"OBJ1", 5.0});
    rows.AddRow({"OBJ2", 0.0});
    rows.AddRow({"OBJ2", QVariant()});
    // OBJ1 returns after OBJ2 and must print again: a value is compared with the one before it,
    // not with those seen earlier.
    rows.AddRow({"OBJ1", 7.0});
    Report r;
    r.SetPipeline(&rows);
    r.Detail().SetHeight(5);
    auto& object = r.Detail().Add<DBText>("Object", "OBJECT");
    object.SetGeometry(0, 0, 30, 4);
    object.SetSuppressRepeatedValues(true);
    auto& amount = r.Detail().Add<DBText>("Amount", "AMOUNT");
    amount.SetGeometry(40, 0, 30, 4);
    amount.SetDisplayFormat("##,#0.00");
    amount.SetBlankWhenZero(true);

    const PageList pages = Produce(r);
    QStringList printed;
    for (const PlacedText& t : TextsOf(pages)) {
        printed << t.text;
    }
    // Row by row: OBJ1 with a blank zero, a repeated object with 5,00, OBJ2 with a blank zero,
    // nothing at all for the repeated object with a null amount, then OBJ1 with 7,00.
    EXPECT_EQ(printed, QStringList({"OBJ1", "5,00", "OBJ2", "OBJ1", "7,00"}));

    // A second production starts afresh.
    const PageList again = Produce(r);
    // The first run ended on OBJ1 and the second begins with it, so a remembered value would
    // suppress this text.
    EXPECT_EQ(TextsOf(again).front().text, "OBJ1");
}

TEST(ReportLayout, SumsRestartPerGroupAndTheTotalCoversTheList) {
    ExpenseReport sample = MakeExpenseReport(3, 4);
    const PageList pages = Produce(*sample.report);
    // Rows are 1000 * object + row + 0.25.
    const QStringList expected{"4.011,00", "8.011,00", "12.011,00"};
    // For the first object the sum is 4 * 1000 + (1 + 2 + 3 + 4) + 4 * 0.25 = 4011. A sum that did
    // not restart would show 12022 for the second object instead of 8011. Comparing heights works
    // because this short list fits on one page.
    double previous = 0;
    for (int o = 0; o < 3; ++o) {
        const auto sum = FindText(pages, expected[o]);
        ASSERT_TRUE(sum) << expected[o].toStdString();
        EXPECT_GT(sum->y, FindText(pages, QString("Account %1.4").arg(o + 1))->y);
        EXPECT_GT(sum->y, previous);
        previous = sum->y;
    }
    const auto total = FindText(pages, "24.033,00");
    ASSERT_TRUE(total);
    EXPECT_NEAR(total->y, FindText(pages, "TOTAL")->y, 0.01);
    EXPECT_GT(total->y, previous);
}

TEST(ReportLayout, ElementsHiddenOrMovedBetweenTwoProductions) {
    ExpenseReport sample = MakeExpenseReport(1, 2);
    Report& r = *sample.report;
    const PageList before = Produce(r);
    r.Find<DBText>("Account")->SetVisible(false);
    // The amount ends up 60 mm further left than before, so its designed position was 120 mm.
    r.Find<DBText>("Amount")->SetLeft(60);
    const PageList after = Produce(r);

    EXPECT_TRUE(FindText(before, "Account 1.1"));
    EXPECT_FALSE(FindText(after, "Account 1.1"));
    EXPECT_NEAR(FindText(before, "1.001,25")->x - FindText(after, "1.001,25")->x, 60 * kMm, 0.01);

    // Hiding an element is not permanent: once shown again, it prints in the next production.
    r.Find<DBText>("Account")->SetVisible(true);
    EXPECT_TRUE(FindText(Produce(r), "Account 1.1"));
}

TEST(ReportLayout, BeforePrintRunsOncePerProductionAndForEachBandAsItPrints) {
    ExpenseReport sample = MakeExpenseReport(1, 2);
    Report& r = *sample.report;
    QStringList events;
    // The handlers append to one list, so the list records the order of the calls across bands as
    // well as their number.
    r.beforePrint = [&](Report&) { events << "report"; };
    r.PageHeader().beforePrint = [&](Band&) { events << "page header"; };
    r.Groups()[0]->Header().beforePrint = [&](Band&) { events << "group header"; };
    r.Detail().beforePrint = [&](Band&) { events << "detail " + sample.rows->FieldAsString("ACCOUNT"); };
    r.Groups()[0]->Footer().beforePrint = [&](Band&) {
        events << "group footer " + sample.rows->FieldAsString("ACCOUNT");
    };
    r.Summary().beforePrint = [&](Band&) { events << "summary"; };
    r.PageFooter().beforePrint = [&](Band&) { events << "page footer"; };

    Produce(r);
    const QStringList once{"report",
                           "page header",
                           "group header",
                           "detail Account 1.1",
                           "detail Account 1.2",
                           "group footer Account 1.2",
                           "summary",
                           "page footer"};
    // One object with two rows on a single page gives each of the other bands one call. The group
    // footer still reads the second row, and the page footer comes last, after the summary has
    // been placed.
    EXPECT_EQ(events, once);
    events.clear();
    Produce(r);
    // The list was cleared, so an equal sequence means the second run neither skipped nor repeated
    // a call.
    EXPECT_EQ(events, once);
}

TEST(ReportLayout, GroupFooterReadsTheLastRowOfItsGroup) {
    ExpenseReport sample = MakeExpenseReport(2, 3);
    QStringList seen;
    // A change of object shows only when the next row is looked at, yet the footer's event must
    // still read the row that closed the group: Account 1.3, not Account 2.1.
    sample.report->Groups()[0]->Footer().beforePrint = [&](Band&) {
        seen << sample.rows->FieldAsString("ACCOUNT");
    };
    Produce(*sample.report);
    EXPECT_EQ(seen, QStringList({"Account 1.3", "Account 2.3"}));
}

TEST(ReportLayout, PageFooterShowsPageNumberAndPrintDate) {
    ExpenseReport sample = MakeExpenseReport(2, 80);
    const PageList pages = Produce(*sample.report);
    for (int page = 1; page <= pages.Count(); ++page) {
        const auto number = FindText(pages, QString::number(page), page);
        ASSERT_TRUE(number) << page;
        // Being level with the label shows that the number found is the page number and not
        // another text with the same digits.
        EXPECT_NEAR(number->y, FindText(pages, "Página:", page)->y, 0.01);
        EXPECT_TRUE(FindText(pages, "05/03/2024 14:07", page)) << page;
    }
}

TEST(ReportLayout, GroupOnAFieldThePipelineLacksSpansEverything) {
    ExpenseReport sample = MakeExpenseReport(3, 2);
    // With no such field in the rows there is no value that could change, so the three objects
    // fall into one group.
    sample.report->Groups()[0]->SetBreakField("DATA_SAIDA");
    const PageList pages = Produce(*sample.report);
    EXPECT_EQ(CountText(pages, "Cost object"), 1);
    // The six amounts add up to 12000 for the objects, 9 for the row numbers and 6 * 0.25 = 1.5.
    EXPECT_EQ(CountText(pages, "12.010,50"), 2) << "one footer sum, equal to the total";
}
