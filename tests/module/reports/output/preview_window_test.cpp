/*
 * Tests the preview window itself: captions and layout, the page field, paging and scrolling keys,
 * zoom choices, closing and printing. The window is modal, so the checks run inside its event
 * loop, registered beforehand with When() and started once the page field has the focus. The
 * fixture counts productions of the report and beeps of the page field, and collects exceptions
 * from event handlers. Most keys are sent to the page field, which keeps the focus while the
 * viewer moves.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <string>
#include <vector>

#include "modal_helpers.h"
#include "platform/ui/num_edit.h"
#include "module/reports/output/preview_window.h"
#include "module/reports/output/print_form5.h"
#include "platform/report/report_viewer.h"
#include "platform/ui/exception_routing.h"
#include "report_test_support.h"

// The quotes make an empty text or a trailing space visible in a failure message.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

using report_windows::TF_Preview;
using Zoom = report::ReportViewer::ZoomSetting;

using ctbtest::When;

class Preview : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs at the start of each production, so the counter tells whether a showing formatted
        // the report again.
        sample.report->beforePrint = [this](report::Report&) { ++productions; };
        ui::SetExceptionHandler([this](QObject*, const std::exception& e) { errors.push_back(e.what()); });
        ui::TNumEdit::SetBeepHook([this] { ++beeps; });
    }
    void TearDown() override {
        // Both hooks capture the fixture and are cleared before it goes.
        ui::TNumEdit::SetBeepHook(nullptr);
        ui::ClearExceptionHandler();
    }

    // Shows the window on the sample report and runs `body` once it is up with the page field focused;
    // the window is closed afterwards unless the body closed it.
    void Show(TF_Preview& w, const std::function<void()>& body) {
        // The condition must be registered first, because Execute() blocks until the window
        // closes. The body is captured by value, so the stored callback does not depend on this
        // function's parameter.
        When([&w] { return w.isVisible() && QApplication::focusWidget() == w.NumEdit1; },
             [&w, body] {
                 body();
                 w.close();
             });
        w.Execute(*sample.report);
    }

    static QScrollBar* Vertical(TF_Preview& w) { return w.ppViewer1->verticalScrollBar(); }

    // Needs several pages: the tests go to page 3 and step back from the last page.
    report_test::ExpenseReport sample = report_test::MakeExpenseReport(2, 80);
    int productions = 0;
    int beeps = 0;
    std::vector<std::string> errors;
};

// Opens the preview the way a form does and not through Show(), so the form creates the window and
// the global pointer leads to it.
TEST_F(Preview, TypedPageNumberAndEnterJumpThereKeepingTheFocus) {
    report_windows::TF_Print_Form5 form;
    form.show();
    bool checked = false;
    When(
        [] {
            // The pointer is null until the form has created the window, so it has to be tested
            // before the page field is reached.
            return report_windows::F_Preview &&
                   QApplication::focusWidget() == report_windows::F_Preview->NumEdit1;
        },
        [&] {
            TF_Preview& w = *report_windows::F_Preview;
            EXPECT_TRUE(w.isModal());
            EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
            EXPECT_GE(w.ppViewer1->PageCount(), 4);
            EXPECT_EQ(w.ppViewer1->AbsolutePageNo(), 1);
            EXPECT_EQ(w.NumEdit1->text(), "1");
            EXPECT_EQ(w.L_Status->text(), QString("Página 1 de %1").arg(w.ppViewer1->PageCount()));

            QTest::keyClick(w.NumEdit1, '3'); // replaces the selected "1"
            QTest::keyClick(w.NumEdit1, Qt::Key_Return);
            EXPECT_EQ(w.ppViewer1->AbsolutePageNo(), 3);
            EXPECT_EQ(QApplication::focusWidget(), w.NumEdit1);
            EXPECT_EQ(w.NumEdit1->text(), "3");
            EXPECT_EQ(w.L_Status->text(), QString("Página 3 de %1").arg(w.ppViewer1->PageCount()));
            EXPECT_EQ(beeps, 1) << "the field refuses the carriage return itself";
            checked = true;
            // Must stay the last step: Esc closes the window, which is then freed, and the
            // reference w is no longer valid. The flag is set before it for the same reason.
            QTest::keyClick(w.NumEdit1, Qt::Key_Escape);
        });
    form.Preview(&form, *sample.report);
    EXPECT_TRUE(checked);
    // The pointer resets itself when the window is deleted, so a null here proves the deletion.
    EXPECT_TRUE(report_windows::F_Preview.isNull()) << "the window is freed when it closes";
    EXPECT_EQ(productions, 1);
    EXPECT_TRUE(errors.empty());
}

// The window is built but not executed, so the field shows its initial 1 and the status still
// shows "...".
TEST_F(Preview, ComponentsCaptionsAndMenu) {
    TF_Preview w;
    EXPECT_EQ(w.windowTitle(), "Visualização");
    EXPECT_EQ(w.B_Sair->text(), "&Sair");
    EXPECT_EQ(w.B_Sair->toolTip(), "Fechar a janela");
    EXPECT_EQ(w.B_Sair->geometry(), QRect(0, 2, 65, 50));
    EXPECT_EQ(w.B_Imprime->text(), "&Imprime");
    EXPECT_EQ(w.B_Imprime->toolTip(), "Imprimir o relatório");
    // The first button starts at 0 and is 65 wide, so this one follows it without a gap.
    EXPECT_EQ(w.B_Imprime->geometry().left(), 65);
    // The gap in the middle holds the page field: the second button ends at 34 + 25 = 59, the
    // field runs from 61 to 95, and the third button starts at 98.
    const std::vector<std::pair<QToolButton*, int>> paging = {
        {w.SpeedButton3, 7}, {w.SpeedButton4, 34}, {w.SpeedButton5, 98}, {w.SpeedButton6, 125}};
    for (const auto& [button, left] : paging) {
        EXPECT_EQ(button->geometry(), QRect(left, 20, 25, 25));
        EXPECT_EQ(button->parentWidget(), w.Panel2);
    }
    EXPECT_EQ(w.SpeedButton3->toolTip(), "Primeira página");
    EXPECT_EQ(w.SpeedButton6->toolTip(), "Última página");
    EXPECT_EQ(w.NumEdit1->geometry(), QRect(61, 20, 34, 24));
    EXPECT_EQ(w.NumEdit1->toolTip(), "Ir para a página ...");
    EXPECT_EQ(w.NumEdit1->Alignment(), Qt::AlignHCenter);
    EXPECT_EQ(w.NumEdit1->Decimals(), 0);
    EXPECT_EQ(w.NumEdit1->Value(), 1);
    EXPECT_EQ(w.Label2->text(), "Paginação");
    EXPECT_EQ(w.Label3->text(), "Zoom");
    EXPECT_EQ(w.L_Status->text(), "...");
    // The designed width at least; more where this platform's font needs it to show a mode whole.
    EXPECT_GE(w.AdrockComboBox1->width(), 124);
    EXPECT_FALSE(w.AdrockComboBox1->isEditable());
    QStringList items;
    for (int i = 0; i < w.AdrockComboBox1->count(); ++i)
        items << w.AdrockComboBox1->itemText(i);
    // The order matters beyond the looks, since the zoom is chosen by the position in this list.
    EXPECT_EQ(items, QStringList({"Largura da Página", "Página Inteira", "Tamanho Normal", "10%", "25%",
                                  "50%", "75%", "100%", "150%"}));

    QStringList menu;
    // toString() gives the portable form of a shortcut, so "Ctrl+P" and "Esc" do not depend on the
    // language of the system.
    for (QAction* item : w.PopupMenu1->actions())
        menu << (item->isSeparator() ? "-" : item->text() + " " + item->shortcut().toString());
    EXPECT_EQ(menu, QStringList({"Imprime Ctrl+P", "-", "Ir para página ... Ctrl+G", "Zoom Ctrl+Z", "-",
                                 "Sair Esc"}));
}

TEST_F(Preview, ReportIsProducedOncePerShowing) {
    TF_Preview w;
    Show(w, [&] {
        EXPECT_TRUE(w.Executed());
        // Away to the zoom list and back into the page field.
        QTest::keyClick(w.NumEdit1, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(QApplication::focusWidget(), w.AdrockComboBox1);
        QTest::keyClick(w.AdrockComboBox1, Qt::Key_G, Qt::ControlModifier);
        EXPECT_EQ(QApplication::focusWidget(), w.NumEdit1);
        // Moving the focus away and back must not start another production.
        EXPECT_EQ(productions, 1);
    });
    EXPECT_EQ(productions, 1);
    // A second showing of the same window produces the report afresh, so the count goes from 1 to
    // 2.
    Show(w, [&] { EXPECT_EQ(productions, 2); });
    EXPECT_EQ(productions, 2);
}

TEST_F(Preview, PageFieldFollowsEveryPageChange) {
    TF_Preview w;
    Show(w, [&] {
        const int last = w.ppViewer1->PageCount();
        // Each step starts from the page the previous one left: the previous-page button, pressed
        // on the last page, gives last - 1. The final step moves the viewer directly, which shows
        // that the field follows the viewer and not just the window's own buttons.
        const std::vector<std::pair<std::function<void()>, int>> steps = {
            {[&] { w.SpeedButton5->click(); }, 2},
            {[&] { w.SpeedButton6->click(); }, last},
            {[&] { w.SpeedButton4->click(); }, last - 1},
            {[&] { w.SpeedButton3->click(); }, 1},
            {[&] { QTest::keyClick(w.NumEdit1, Qt::Key_End, Qt::ControlModifier); }, last},
            {[&] { QTest::keyClick(w.NumEdit1, Qt::Key_Home, Qt::ControlModifier); }, 1},
            {[&] { w.ppViewer1->GotoPage(2); }, 2},
        };
        for (const auto& [step, page] : steps) {
            step();
            EXPECT_EQ(w.ppViewer1->AbsolutePageNo(), page);
            EXPECT_EQ(w.NumEdit1->text(), QString::number(page));
        }

        // Leaving the field with Tab also goes to the typed page.
        QTest::keyClick(w.NumEdit1, '3');
        // The typed 3 has replaced the "2" of the last step, so a page change must leave the
        // field's text selected; otherwise the digit would have been added to it.
        QTest::keyClick(w.NumEdit1, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), w.AdrockComboBox1);
        EXPECT_EQ(w.ppViewer1->AbsolutePageNo(), 3);
    });
}

TEST_F(Preview, KeysScrollThePageAndCrossPageBoundaries) {
    TF_Preview w;
    Show(w, [&] {
        // Enlarged so that the page does not fit the view and both scroll bars have a range to
        // move in.
        w.ppViewer1->SetZoomPercentage(150);
        QScrollBar* bar = Vertical(w);
        const int bottom = w.ppViewer1->PageBottom();
        // Makes sure that 10 and 11 steps stay inside the range; a bar stopped at its end would
        // make the counts below meaningless.
        ASSERT_GT(bottom, 20 * bar->singleStep());

        // At the top of the first page Page Up has nowhere to go.
        QTest::keyClick(w.NumEdit1, Qt::Key_PageUp);
        EXPECT_EQ(w.ppViewer1->AbsolutePageNo(), 1);
        EXPECT_EQ(bar->value(), 0);

        w.ppViewer1->GotoPage(2);
        QTest::keyClick(w.NumEdit1, Qt::Key_PageDown);
        // Page Down moves by ten single steps of the bar, not by the height of the view.
        EXPECT_EQ(bar->value(), 10 * bar->singleStep());
        QTest::keyClick(w.NumEdit1, Qt::Key_Down);
        EXPECT_EQ(bar->value(), 11 * bar->singleStep());
        QTest::keyClick(w.NumEdit1, Qt::Key_Up);
        // One step up and ten more: 11 - 1 - 10 = 0.
        QTest::keyClick(w.NumEdit1, Qt::Key_PageUp);
        EXPECT_EQ(bar->value(), 0);

        QTest::keyClick(w.NumEdit1, Qt::Key_End); // End alone: bottom of the current page
        EXPECT_EQ(bar->value(), bottom);
        EXPECT_EQ(w.ppViewer1->AbsolutePageNo(), 2);
        // At the bottom of a page the same key turns to the top of the next one, and Page Up from
        // there returns to the bottom of the page before.
        QTest::keyClick(w.NumEdit1, Qt::Key_PageDown);
        EXPECT_EQ(w.ppViewer1->AbsolutePageNo(), 3);
        EXPECT_EQ(bar->value(), 0);
        EXPECT_EQ(w.NumEdit1->text(), "3");
        QTest::keyClick(w.NumEdit1, Qt::Key_PageUp);
        EXPECT_EQ(w.ppViewer1->AbsolutePageNo(), 2);
        EXPECT_EQ(bar->value(), bottom);

        QTest::keyClick(w.NumEdit1, Qt::Key_Home);
        EXPECT_EQ(bar->value(), 0);
        QTest::keyClick(w.NumEdit1, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(w.ppViewer1->AbsolutePageNo(), 2) << "Ctrl+Shift+End is not Ctrl+End";
        // The combination still scrolled from 0 to the bottom, so it acts as a plain End.
        EXPECT_EQ(bar->value(), bottom);

        QScrollBar* across = w.ppViewer1->horizontalScrollBar();
        // Without a horizontal range the Right key could not move anything.
        ASSERT_GT(across->maximum(), 0);
        QTest::keyClick(w.NumEdit1, Qt::Key_Right);
        EXPECT_EQ(across->value(), across->singleStep());
        QTest::keyClick(w.NumEdit1, Qt::Key_Left);
        EXPECT_EQ(across->value(), 0);
        EXPECT_EQ(QApplication::focusWidget(), w.NumEdit1);
    });
}

// The first entry comes last in the table because the list starts on it: setting the current index
// again would change nothing and send no signal.
TEST_F(Preview, ZoomChoicesAndTheFocusBackInThePageField) {
    TF_Preview w;
    Show(w, [&] {
        const struct {
            int item;
            Zoom zoom;
            int percent; // 0: fitted
        } cases[] = {
            {1, Zoom::WholePage, 0},    {2, Zoom::Percentage, 100}, {3, Zoom::Percentage, 10},
            {4, Zoom::Percentage, 25},  {5, Zoom::Percentage, 50},  {6, Zoom::Percentage, 75},
            {7, Zoom::Percentage, 100}, {8, Zoom::Percentage, 150}, {0, Zoom::PageWidth, 0},
        };
        EXPECT_EQ(w.AdrockComboBox1->currentIndex(), 0);
        for (const auto& c : cases) {
            SCOPED_TRACE(w.AdrockComboBox1->itemText(c.item).toStdString());
            // Moves the focus to the list first; otherwise the check that it returns to the page
            // field would pass without anything having happened.
            QTest::keyClick(w.NumEdit1, Qt::Key_Z, Qt::ControlModifier);
            ASSERT_EQ(QApplication::focusWidget(), w.AdrockComboBox1);
            w.AdrockComboBox1->setCurrentIndex(c.item);
            EXPECT_EQ(w.ppViewer1->Zoom(), c.zoom);
            // The fitted modes depend on the size of the window, so no percentage is compared for
            // them.
            if (c.percent > 0) {
                EXPECT_EQ(w.ppViewer1->ZoomPercentage(), c.percent);
            }
            EXPECT_EQ(QApplication::focusWidget(), w.NumEdit1);
        }
        w.AdrockComboBox1->setCurrentIndex(1);
        EXPECT_EQ(Vertical(w)->maximum(), 0) << "the whole page fits";
        w.AdrockComboBox1->setCurrentIndex(2);
        // Entries 2 and 7, the normal size and 100%, must lead to the same scale.
        const double normal = w.ppViewer1->Scale();
        w.AdrockComboBox1->setCurrentIndex(7);
        EXPECT_DOUBLE_EQ(w.ppViewer1->Scale(), normal);
    });
}

TEST_F(Preview, EscAndSairCloseCtrlPPrints) {
    TF_Preview w;
    Show(w, [&] { QTest::keyClick(w.NumEdit1, Qt::Key_Escape); });
    EXPECT_FALSE(w.isVisible());

    // The same window object is shown again after each closing, so closing must leave it usable.
    Show(w, [&] { w.Sair1->trigger(); });
    EXPECT_FALSE(w.isVisible());

    Show(w, [&] {
        QString title;
        QString dialogClass;
        // Registered before the key is sent, because the print dialog runs its own loop and
        // keyClick() does not return until it is closed. The preview is modal too, so it has to be
        // excluded or the condition would hold at once.
        When([&w] { return QApplication::activeModalWidget() && QApplication::activeModalWidget() != &w; },
             [&] {
                 // Read before the dialog is closed, while the object still exists.
                 dialogClass = QApplication::activeModalWidget()->metaObject()->className();
                 ctbtest::CloseNextModal();
             });
        QTest::keyClick(w.NumEdit1, Qt::Key_P, Qt::ControlModifier);
        // Compares just a part of the class name, so a differently prefixed dialog class is
        // accepted.
        EXPECT_TRUE(dialogClass.contains("PrintDialog")) << dialogClass.toStdString();
        EXPECT_TRUE(w.isVisible());
    });
    EXPECT_TRUE(errors.empty());
}

TEST_F(Preview, PageNumberBeyondThirtyTwoBitsReachesTheErrorHandler) {
    TF_Preview w;
    Show(w, [&] {
        w.ppViewer1->GotoPage(2);
        // The digits replace the selected page number. 3000000000 would fit an unsigned 32-bit
        // number but exceeds the largest signed one, 2147483647.
        QTest::keyClicks(w.NumEdit1, "3000000000");
        QTest::keyClick(w.NumEdit1, Qt::Key_Return);
        // Fatal, because the next line reads the first element and must not do so on an empty
        // list.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("3000000000"), std::string::npos) << errors[0];
        // The refused number must leave the viewer on the page it showed before.
        EXPECT_EQ(w.ppViewer1->AbsolutePageNo(), 2);
        EXPECT_EQ(QApplication::focusWidget(), w.NumEdit1);
    });
}

} // namespace
