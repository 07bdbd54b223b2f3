#include <gtest/gtest.h>

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "platform/report/page_canvas.h"
#include "platform/report/text_element.h"

#include "platform/report/report_viewer.h"
#include "report_test_support.h"

using namespace report;
using namespace report_test;

namespace {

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
    ASSERT_GE(v.PageCount(), 4);
    EXPECT_EQ(v.AbsolutePageNo(), 1);
    EXPECT_EQ(v.StatusText(), QString("Página 1 de %1").arg(v.PageCount()));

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
    EXPECT_GT(pageWidth * v.Scale() + 60,
              v.maximumViewportSize().width() - v.verticalScrollBar()->sizeHint().width() - 2);

    v.SetZoomPercentage(100);
    const double at100 = v.Scale();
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
    auto footRow = [&v] { return v.widget()->mapTo(v.viewport(), QPoint(0, v.widget()->height() - 1)).y(); };
    ASSERT_GT(v.PageBottom(), v.LineStep());
    v.verticalScrollBar()->setValue(v.PageBottom());
    EXPECT_EQ(footRow(), v.viewport()->height() - 1);
    v.verticalScrollBar()->setValue(v.PageBottom() - v.LineStep());
    EXPECT_GE(footRow(), v.viewport()->height());
    v.verticalScrollBar()->setValue(0);
    EXPECT_EQ(v.widget()->mapTo(v.viewport(), QPoint(0, 0)).y(), 0);
}

TEST(ReportViewer, DoubleClickOnAMarkedValueTellsWhereItCameFrom) {
    ExpenseReport sample = MakeExpenseReport(2, 80);
    sample.report->Find<TextElement>("Account")->SetDrillable(true);
    sample.report->Find<TextElement>("Subtotal")->SetDrillable(true);
    sample.report->Find<TextElement>("TotalLabel")->SetDrillable(true);
    ReportViewer v;
    v.resize(800, 600);
    v.SetReport(sample.report.get());
    v.show();
    v.PrintToScreen();
    QSignalSpy opened(&v, &ReportViewer::drillRequested);

    // Double clicks where a reader sees each text, in pixels of the shown page (just right of the
    // text's start, on its baseline's line).
    auto clickOn = [&](const QString& text) -> std::optional<DrillPoint> {
        for (int page = 1; page <= v.PageCount(); ++page) {
            if (const auto placed = FindText(v.Pages(), text, page)) {
                v.GotoPage(page);
                const QPoint at = QPointF((placed->x + 2) * v.Scale(), (placed->y - 2) * v.Scale()).toPoint();
                const qsizetype before = opened.count();
                QTest::mouseDClick(const_cast<PageCanvas*>(&v.Canvas()), Qt::LeftButton, {},
                                   at + v.Canvas().PageOrigin());
                if (opened.count() == before)
                    return std::nullopt;
                return opened.last().at(0).value<DrillPoint>();
            }
        }
        ADD_FAILURE() << "not printed: " << text.toStdString();
        return std::nullopt;
    };
    const struct {
        QString text;
        bool opens;
        QString element;
        QString field;
        int firstRow;
        int lastRow;
    } cases[] = {
        {"Account 1.1", true, "Account", "ACCOUNT", 0, 0},
        {"Account 2.3", true, "Account", "ACCOUNT", 82, 82},
        {"Account 2.80", true, "Account", "ACCOUNT", 159, 159},
        {"163.260,00", true, "Subtotal", "AMOUNT", 80, 159}, // the second object's subtotal
        {"TOTAL", true, "TotalLabel", "", 159, 159},
        {"Expense list", false, "", "", -1, -1}, // not marked
        {"2.003,25", false, "", "", -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const std::optional<DrillPoint> point = clickOn(c.text);
        ASSERT_EQ(point.has_value(), c.opens);
        if (!point)
            continue;
        EXPECT_EQ(point->element, c.element);
        EXPECT_EQ(point->field, c.field);
        EXPECT_EQ(point->firstRow, c.firstRow);
        EXPECT_EQ(point->lastRow, c.lastRow);
    }
    // Blank paper opens nothing.
    QTest::mouseDClick(const_cast<PageCanvas*>(&v.Canvas()), Qt::LeftButton, {},
                       v.Canvas().PageOrigin() + QPoint(5, 5));
    EXPECT_EQ(opened.count(), 5);
}
