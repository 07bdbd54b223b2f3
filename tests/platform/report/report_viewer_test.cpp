/*
 * Shows a sample report in a real ReportViewer window and checks paging, zoom and scrolling.
 * ViewerFixture produces the pages before a test body starts, so the tests begin on page 1 of a
 * finished report. Expected values come from the viewer's own page count, viewport and screen
 * resolution, not from fixed pixel numbers.
 */
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QSignalSpy>

#include "platform/report/report_viewer.h"
#include "report_test_support.h"

using namespace report;
using namespace report_test;

namespace {

// The viewer holds a pointer to the sample's report. It is declared after the sample and so is
// destroyed before it.
struct ViewerFixture {
    ExpenseReport sample = MakeExpenseReport(2, 80);
    ReportViewer viewer;

    ViewerFixture() {
        viewer.resize(800, 600);
        viewer.SetReport(sample.report.get());
        viewer.show();
        viewer.PrintToScreen();
    }
};

} // namespace

TEST(ReportViewer, PagesThroughTheProducedReportAndSignalsEveryChange) {
    ViewerFixture f;
    ReportViewer& v = f.viewer;
    // With four pages or more, the page before the last is not page 2, so GotoPage(2) below is a
    // real change and signals. Four pages give 2, 4, 3, 2, 4, 1.
    ASSERT_GE(v.PageCount(), 4);
    EXPECT_EQ(v.AbsolutePageNo(), 1);
    EXPECT_EQ(v.StatusText(), QString("Página 1 de %1").arg(v.PageCount()));

    // The spies start after the fixture has shown page 1, so its signals are not counted.
    QSignalSpy pages(&v, &ReportViewer::pageChanged);
    QSignalSpy status(&v, &ReportViewer::statusChanged);
    v.NextPage();
    v.LastPage();
    v.PriorPage();
    v.GotoPage(2);
    v.GotoPage(999); // clipped to the last page
    v.FirstPage();
    v.PriorPage(); // already on the first: no change, no signal
    QList<int> seen;
    for (const auto& args : pages) {
        seen << args.at(0).toInt();
    }
    const int last = v.PageCount();
    EXPECT_EQ(seen, QList<int>({2, last, last - 1, 2, last, 1}));
    EXPECT_EQ(status.count(), 6);
    EXPECT_EQ(status.last().at(0).toString(), QString("Página 1 de %1").arg(last));
}

TEST(ReportViewer, ZoomSettingsFitThePageOrUseAPercentage) {
    ViewerFixture f;
    ReportViewer& v = f.viewer;
    const double pageWidth = v.Pages().At(0).size.width();
    const double pageHeight = v.Pages().At(0).size.height();

    v.SetZoomSetting(ReportViewer::ZoomSetting::WholePage);
    EXPECT_LE(pageHeight * v.Scale() + 60, v.maximumViewportSize().height() + 1);
    EXPECT_EQ(v.verticalScrollBar()->maximum(), 0) << "the whole page fits";

    v.SetZoomSetting(ReportViewer::ZoomSetting::PageWidth);
    EXPECT_LE(pageWidth * v.Scale() + 60, v.maximumViewportSize().width());
    // Together with the check above this bounds the scale from both sides: the page fits the
    // width, and the space left over is at most about a scroll bar.
    EXPECT_GT(pageWidth * v.Scale() + 60,
              v.maximumViewportSize().width() - v.verticalScrollBar()->sizeHint().width() - 2);

    v.SetZoomPercentage(100);
    const double at100 = v.Scale();
    // Page sizes are in points, 72 to the inch, so 100% on a 96 dpi screen is a scale of 1.333.
    EXPECT_NEAR(at100, v.logicalDpiX() / 72.0, 1e-9);
    v.SetZoomPercentage(50);
    EXPECT_NEAR(v.Scale(), at100 / 2, 1e-9);
    EXPECT_EQ(v.Zoom(), ReportViewer::ZoomSetting::Percentage);
}

// Scrolled to its bottom position the viewer shows the foot of the page at the foot of its window; a
// line step less leaves the foot out of sight.
TEST(ReportViewer, PageBottomShowsTheFootOfThePage) {
    ViewerFixture f;
    ReportViewer& v = f.viewer;
    v.SetZoomPercentage(150);
    // Row of the page's last pixel line in window coordinates; from the viewport's height on, it
    // is out of sight.
    auto footRow = [&v] { return v.widget()->mapTo(v.viewport(), QPoint(0, v.widget()->height() - 1)).y(); };
    ASSERT_GT(v.PageBottom(), v.LineStep());
    v.verticalScrollBar()->setValue(v.PageBottom());
    EXPECT_EQ(footRow(), v.viewport()->height() - 1);
    v.verticalScrollBar()->setValue(v.PageBottom() - v.LineStep());
    EXPECT_GE(footRow(), v.viewport()->height());
    v.verticalScrollBar()->setValue(0);
    EXPECT_EQ(v.widget()->mapTo(v.viewport(), QPoint(0, 0)).y(), 0);
}
