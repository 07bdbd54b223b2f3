/*
 * Drives a report viewer with synthetic mouse and key events and checks which figure it reports as
 * the source of a click. MarkedViewer builds an expense list, marks some elements as drillable and
 * shows it; the tests then find a text on the produced pages, convert its place to canvas pixels
 * and send the event there. The answer comes back as a DrillPoint in the drillRequested signal, or
 * as the viewer's chosen figure.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>

#include "platform/report/page_canvas.h"
#include "platform/report/report_viewer.h"
#include "platform/report/text_element.h"
#include "report_test_support.h"

using namespace report;
using namespace report_test;

namespace {

// A double click as the window system delivers it.
void DoubleClick(const PageCanvas& canvas, QPoint at) {
    // sendEvent delivers the event before it returns, so callers can read the signal count
    // straight afterwards. The cast is needed because the viewer hands out its canvas as const.
    QMouseEvent event(QEvent::MouseButtonDblClick, at, canvas.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(const_cast<PageCanvas*>(&canvas), &event);
}

// The expense list of the report tests in a viewer, with the named elements marked drillable.
struct MarkedViewer {
    // The elements are marked before the report is produced. The names must belong to text
    // elements of the report, as the result of Find is used unchecked.
    explicit MarkedViewer(const QStringList& drillable) {
        for (const QString& name : drillable)
            sample.report->Find<TextElement>(name)->SetDrillable(true);
        v.resize(800, 600);
        v.SetReport(sample.report.get());
        v.show();
        v.PrintToScreen();
    }
    // Declared before the viewer, so it is destroyed after it: the viewer is given a plain pointer
    // to this report. Two objects of 80 rows make rows 0 to 159.
    ExpenseReport sample = MakeExpenseReport(2, 80);
    ReportViewer v;
};

} // namespace

TEST(ReportDrill, DoubleClickOnAMarkedValueTellsWhereItCameFrom) {
    MarkedViewer marked({"Account", "Subtotal", "TotalLabel"});
    ReportViewer& v = marked.v;
    QSignalSpy opened(&v, &ReportViewer::drillRequested);

    // Double clicks where a reader sees each text, in pixels of the shown page (just right of the
    // text's start, on its baseline's line).
    auto clickOn = [&](const QString& text) -> std::optional<DrillPoint> {
        // Uses the first page that holds the text and turns to it, since a click only reaches the
        // page being shown.
        for (int page = 1; page <= v.PageCount(); ++page) {
            if (const auto placed = FindText(v.Pages(), text, page)) {
                v.GotoPage(page);
                // Page positions times the scale give pixels relative to the page; the page's
                // origin on the canvas is added when the click is sent.
                const QPoint at = QPointF((placed->x + 2) * v.Scale(), (placed->y - 2) * v.Scale()).toPoint();
                const qsizetype before = opened.count();
                DoubleClick(v.Canvas(), at + v.Canvas().PageOrigin());
                if (opened.count() == before)
                    return std::nullopt;
                return opened.last().at(0).value<DrillPoint>();
            }
        }
        // A text that was not printed must fail here, because the empty result alone would look
        // like a correct answer in the cases that expect nothing to open.
        ADD_FAILURE() << "not printed: " << text.toStdString();
        return std::nullopt;
    };
    // Rows count from 0 across both objects: Account 2.3 comes after the 80 rows of the first
    // object, at 80 + 2 = 82. A subtotal covers its whole group, here rows 80 to 159. The total's
    // label has no field and reports the last row.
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
    DoubleClick(v.Canvas(), v.Canvas().PageOrigin() + QPoint(5, 5));
    // Five of the cases above open something; the two unmarked texts and the blank paper add no
    // signal.
    EXPECT_EQ(opened.count(), 5);
}

TEST(ReportDrill, AClickChoosesAFigureAndEnterOpensIt) {
    MarkedViewer marked({"Account"});
    ReportViewer& v = marked.v;
    QSignalSpy opened(&v, &ReportViewer::drillRequested);
    auto* canvas = const_cast<PageCanvas*>(&v.Canvas());
    // The press alone makes the choice; no release is sent.
    auto click = [&](QPoint at) {
        QMouseEvent press(QEvent::MouseButtonPress, at, canvas->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &press);
    };
    auto enter = [&] {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &key);
    };
    const auto placed = FindText(v.Pages(), "Account 1.3", 1);
    ASSERT_TRUE(placed);
    click(QPointF((placed->x + 2) * v.Scale(), (placed->y - 2) * v.Scale()).toPoint() + canvas->PageOrigin());
    ASSERT_TRUE(v.ChosenFigure());
    // Account 1.3 is the third row, so its index is 2.
    EXPECT_EQ(v.ChosenFigure()->firstRow, 2);
    EXPECT_FALSE(v.Canvas().FocusBox().isEmpty()) << "the chosen figure is framed";
    enter();
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.last().at(0).value<DrillPoint>().firstRow, 2);

    // A click on blank paper chooses nothing, and Enter then opens nothing; nor after a page change.
    click(canvas->PageOrigin() + QPoint(5, 5));
    EXPECT_FALSE(v.ChosenFigure());
    EXPECT_TRUE(v.Canvas().FocusBox().isEmpty());
    enter();
    // Chooses the figure again, so that the page change has a choice to clear.
    click(QPointF((placed->x + 2) * v.Scale(), (placed->y - 2) * v.Scale()).toPoint() + canvas->PageOrigin());
    v.NextPage();
    EXPECT_FALSE(v.ChosenFigure());
    enter();
    // Still the one signal from the first Enter: the two later ones found no chosen figure.
    EXPECT_EQ(opened.count(), 1);
}
