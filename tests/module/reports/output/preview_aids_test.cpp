/*
 * Tests the reading aids of the report preview: the find bar, which marks occurrences and moves
 * between them, and the side panel with page thumbnails and an outline. Each test opens the modal
 * window through the fixture's Show(), which runs the test body inside the window's event loop and
 * then closes it. The fixture feeds the report with rows holding three differently spelt matches
 * on separate pages, and collects exceptions raised in event handlers. Expected pages are looked
 * up in the produced report and not written as fixed numbers.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <string>
#include <vector>

#include "modal_helpers.h"
#include "platform/ui/num_edit.h"
#include "module/reports/output/preview_find_bar.h"
#include "module/reports/output/preview_side_panel.h"
#include "module/reports/output/preview_window.h"
#include "platform/report/page_canvas.h"
#include "platform/report/page_thumbnails.h"
#include "platform/report/report.h"
#include "platform/report/report_viewer.h"
#include "platform/report/table_pipeline.h"
#include "platform/ui/exception_routing.h"
#include "report_test_support.h"

// Declared inline so that several test sources can hold the same definition and still be linked
// into one program.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

using report_windows::TF_Preview;

using ctbtest::When;

// Types `text` key by key, accented letters included (the toolkit's test keys know only ASCII).
void Type(QWidget* field, const QString& text) {
    // The character travels as the text of the event, under an unknown key code, and the field
    // inserts that text.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The expense list of the report tests, with three accounts spelt as users spell them, far apart.
std::unique_ptr<report::TablePipeline> AccountsWithAccents() {
    // Builds 3 groups of 60 rows. The amount identifies its row: group 2, row 30 gets 2030.25.
    // Without case and accents each of the three special accounts contains "manutencao" once, and
    // the distance between them puts them on different pages, which the tests rely on.
    auto rows = std::make_unique<report::TablePipeline>(QStringList{"OBJECT", "ACCOUNT", "AMOUNT"});
    for (int o = 1; o <= 3; ++o)
        for (int r = 1; r <= 60; ++r) {
            QString account = QStringLiteral("Account %1.%2").arg(o).arg(r);
            if (o == 1 && r == 5)
                account = QStringLiteral("Manutenção de veículos");
            if (o == 2 && r == 30)
                account = QStringLiteral("MANUTENCAO predial");
            if (o == 3 && r == 55)
                account = QStringLiteral("Serviços de manutenção e limpeza");
            rows->AddRow({QStringLiteral("OBJ%1").arg(o), account, 1000.0 * o + r + 0.25});
        }
    return rows;
}

class PreviewAids : public ::testing::Test {
protected:
    void SetUp() override {
        // The report receives a plain pointer, so the fixture keeps the ownership of the rows.
        sample.report->SetPipeline(rows.get());
        // An exception thrown in an event handler would not fail a test by itself; it is collected
        // here, and the tests check that the list is empty.
        ui::SetExceptionHandler([this](QObject*, const std::exception& e) { errors.push_back(e.what()); });
    }
    // The handler captures the fixture and must not outlive it.
    void TearDown() override { ui::ClearExceptionHandler(); }

    // Shows the window and runs `body` once it is up with the page field focused; the window is closed
    // afterwards unless the body closed it.
    void Show(TF_Preview& w, report::Report& report, const std::function<void()>& body) {
        // Registered before Execute(), which returns only after the window has closed. The
        // condition waits for the focus as well, because the bodies send their keys to the page
        // field.
        When([&w] { return w.isVisible() && QApplication::focusWidget() == w.NumEdit1; },
             [&w, body] {
                 body();
                 // A failed ASSERT in the body returns from the body alone, so this line still
                 // runs and the modal window cannot keep the test hanging. Closing a window that
                 // is already closed does no harm.
                 w.close();
             });
        w.Execute(report);
    }

    // The page of the production where `text` is printed.
    static int PageOf(const TF_Preview& w, const QString& text) {
        const auto placed = report_test::FindText(w.ppViewer1->Pages(), text);
        // Gives 0 for text that is not printed; real pages count from 1.
        return placed ? placed->page : 0;
    }

    // Share of the box's pixels, as shown on the screen, in the colour of the current occurrence's mark.
    static double CurrentMarkShare(TF_Preview& w, QRect box) {
        const report::PageCanvas& canvas = w.ppViewer1->Canvas();
        // Grabbing is a non-const operation of QWidget while the viewer hands out a const canvas,
        // hence the cast.
        const QImage shown = const_cast<report::PageCanvas&>(canvas).grab().toImage();
        // The boxes are measured from the corner of the page, the image from the corner of the
        // canvas.
        box.translate(canvas.PageOrigin());
        int marked = 0;
        // QRect's bottom() and right() are the last row and column inside the box, so the loops
        // include them and visit exactly width times height pixels.
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const QColor c = shown.pixelColor(x, y);
                // Orange over white paper: much red, some green, little blue.
                marked += c.red() > 230 && c.green() > 120 && c.green() < 220 && c.blue() < 150 ? 1 : 0;
            }
        // The lower bound of 1 keeps an empty box from dividing by zero; its share is then 0.
        return static_cast<double>(marked) / std::max(1, box.width() * box.height());
    }

    // Declared before the report, and so destroyed after it, because the report holds a pointer to
    // these rows.
    std::unique_ptr<report::TablePipeline> rows = AccountsWithAccents();
    report_test::ExpenseReport sample = report_test::MakeExpenseReport(1, 1);
    std::vector<std::string> errors;
};

TEST_F(PreviewAids, TypingAWordAndEnterTwiceShowsTheSecondOccurrenceMarked) {
    TF_Preview w;
    bool checked = false;
    Show(w, *sample.report, [&] {
        const int second = PageOf(w, "MANUTENCAO predial");
        // The order of the three pages is checked first, since "the second occurrence" means
        // nothing without it.
        ASSERT_GT(second, PageOf(w, "Manutenção de veículos"));
        ASSERT_GT(PageOf(w, "Serviços de manutenção e limpeza"), second);

        QTest::keyClick(w.NumEdit1, Qt::Key_F, Qt::ControlModifier);
        ASSERT_TRUE(w.FindBar->isVisible());
        ASSERT_EQ(QApplication::focusWidget(), w.FindBar->E_Localizar);
        QTest::keyClicks(w.FindBar->E_Localizar, "manutencao");
        // Three matches are found but none is chosen yet, hence the 0. The first Enter chooses
        // number 1, the second Enter number 2.
        EXPECT_EQ(w.FindBar->L_Ocorrencias->text(), "0 de 3");
        EXPECT_EQ(w.ppViewer1->AbsolutePageNo(), 1) << "typing marks, it does not move";
        QTest::keyClick(w.FindBar->E_Localizar, Qt::Key_Return);
        QTest::keyClick(w.FindBar->E_Localizar, Qt::Key_Return);

        EXPECT_EQ(w.ppViewer1->AbsolutePageNo(), second);
        EXPECT_EQ(w.NumEdit1->text(), QString::number(second)) << "the page field follows";
        EXPECT_EQ(w.FindBar->L_Ocorrencias->text(), "2 de 3");
        EXPECT_EQ(QApplication::focusWidget(), w.FindBar->E_Localizar);
        const report::PageCanvas& canvas = w.ppViewer1->Canvas();
        ASSERT_EQ(canvas.Highlights().size(), 1u) << "one occurrence on that page";
        // This index counts within the marks of the shown page, while the bar counts through the
        // whole report: occurrence 2 of 3 is mark 0 here.
        ASSERT_EQ(canvas.CurrentHighlight(), 0);
        const QRect box = canvas.Highlights()[0];
        // The mark covers the word, on the line where "MANUTENCAO predial" is printed, and shows.
        const auto placed = report_test::FindText(w.ppViewer1->Pages(), "MANUTENCAO predial", second);
        ASSERT_TRUE(placed);
        // Positions in the report are unscaled and the box is in canvas pixels, so they are
        // multiplied by the current zoom before comparing.
        const double scale = w.ppViewer1->Scale();
        EXPECT_NEAR(box.left(), placed->x * scale, 2);
        EXPECT_LT(box.top(), placed->y * scale);
        EXPECT_GT(box.bottom(), placed->y * scale);
        // The threshold stays well below 1 because the letters themselves cover part of the mark.
        EXPECT_GT(CurrentMarkShare(w, box), 0.4);
        checked = true;
    });
    // Stays false if the body never ran or left early.
    EXPECT_TRUE(checked);
    EXPECT_TRUE(errors.empty());
}

TEST_F(PreviewAids, NextAndPreviousCrossPagesAndWrapCaseAndAccentsDisregarded) {
    TF_Preview w;
    Show(w, *sample.report, [&] {
        // In the order of the report, so that occurrence n is on pages[n - 1].
        const int pages[] = {PageOf(w, "Manutenção de veículos"), PageOf(w, "MANUTENCAO predial"),
                             PageOf(w, "Serviços de manutenção e limpeza")};
        const struct {
            const char* typed;
            const char* place;
        } searches[] = {
            {"MANUTENÇÃO", "0 de 3"},       {"Manutencao", "0 de 3"},
            {"manutenção", "0 de 3"},       {"VEICULOS", "0 de 1"},
            {"servicos de", "0 de 1"},      {"ção", "0 de 3"},
            {"xyzw", "Nenhuma ocorrência"}, {"", ""},
        };
        QTest::keyClick(w.NumEdit1, Qt::Key_F, Qt::ControlModifier);
        QLineEdit* text = w.FindBar->E_Localizar;
        for (const auto& s : searches) {
            SCOPED_TRACE(s.typed);
            // Every search starts from an empty field. "ção" also finds "MANUTENCAO", because both
            // sides are compared as "cao". An empty search shows an empty label, not the message
            // for no match.
            text->clear();
            Type(text, QString::fromUtf8(s.typed));
            EXPECT_EQ(w.FindBar->L_Ocorrencias->text(), QString::fromUtf8(s.place));
        }

        // The last search left the field empty, so this is the whole text. The word stops before
        // the accented letters and therefore finds all three spellings.
        QTest::keyClicks(text, "manutenc");
        const struct {
            std::function<void()> key;
            int hit; // 1-based
        } steps[] = {
            {[&] { QTest::keyClick(text, Qt::Key_F3); }, 1},
            {[&] { QTest::keyClick(text, Qt::Key_F3); }, 2},
            {[&] { QTest::keyClick(text, Qt::Key_F3); }, 3},
            {[&] { QTest::keyClick(text, Qt::Key_F3); }, 1}, // wraps to the first
            {[&] { QTest::keyClick(text, Qt::Key_F3, Qt::ShiftModifier); }, 3},
            {[&] { QTest::keyClick(text, Qt::Key_Return, Qt::ShiftModifier); }, 2},
            {[&] { w.FindBar->B_Anterior->click(); }, 1},
            {[&] { w.FindBar->B_Proxima->click(); }, 2},
        };
        // The steps depend on each other: each one moves on from the occurrence reached before it,
        // so they cannot be reordered. Going back from 1 wraps to 3, as going on from 3 wraps to
        // 1.
        for (const auto& step : steps) {
            step.key();
            SCOPED_TRACE(step.hit);
            EXPECT_EQ(w.FindBar->L_Ocorrencias->text(), QString("%1 de 3").arg(step.hit));
            EXPECT_EQ(w.ppViewer1->AbsolutePageNo(), pages[step.hit - 1]);
            EXPECT_EQ(w.NumEdit1->text(), QString::number(pages[step.hit - 1]));
            EXPECT_EQ(w.ppViewer1->Canvas().CurrentHighlight(), 0);
        }

        // From the page shown, without an occurrence chosen yet, F3 goes to the next one after it.
        text->clear();
        // Clearing the text dropped the chosen occurrence, so the search now starts from the page
        // shown.
        w.ppViewer1->GotoPage(pages[1]);
        QTest::keyClicks(text, "manutenc");
        QTest::keyClick(text, Qt::Key_F3);
        // The match on the shown page itself counts, hence 2 and not 3.
        EXPECT_EQ(w.FindBar->L_Ocorrencias->text(), "2 de 3");
    });
    EXPECT_TRUE(errors.empty());
}

TEST_F(PreviewAids, EscClosesTheFindBarFirstAndTheWindowAfter) {
    TF_Preview w;
    Show(w, *sample.report, [&] {
        w.B_Localizar->click();
        ASSERT_TRUE(w.FindBar->isVisible());
        QTest::keyClicks(w.FindBar->E_Localizar, "account 1.1");
        EXPECT_FALSE(w.ppViewer1->Canvas().Highlights().empty());
        // With the bar open, Esc is used up by the bar; it takes a second Esc, from the page
        // field, to close the window.
        QTest::keyClick(w.FindBar->E_Localizar, Qt::Key_Escape);
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(w.FindBar->isVisible());
        EXPECT_TRUE(w.ppViewer1->Canvas().Highlights().empty()) << "the marks go with the bar";
        EXPECT_EQ(QApplication::focusWidget(), w.NumEdit1);
        // The paging keys work again in the page field.
        QTest::keyClick(w.NumEdit1, Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(w.ppViewer1->AbsolutePageNo(), w.ppViewer1->PageCount());
        QTest::keyClick(w.NumEdit1, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(errors.empty());
}

TEST_F(PreviewAids, ThumbnailsAndOutlineGoToPagesAndFollowThePage) {
    report_test::ExpenseReport longReport = report_test::MakeExpenseReport(10, 100);
    {
        // The block destroys this window before the next one opens, so what the second finds must
        // have been kept outside the window object.
        TF_Preview w;
        Show(w, *longReport.report, [&] {
            const int count = w.ppViewer1->PageCount();
            // Enough pages are needed for the list to have less than half of them in view, which
            // the check of the drawn count relies on.
            ASSERT_GE(count, 15);
            EXPECT_FALSE(w.SidePanel->isVisible());
            w.B_Paginas->click();
            ASSERT_TRUE(w.SidePanel->isVisible());
            QListView* list = w.SidePanel->LV_Miniaturas;
            // Lets the panel lay itself out and paint, since the thumbnails are counted as they
            // are drawn.
            QApplication::processEvents();
            EXPECT_EQ(list->model()->rowCount(), count);
            const int drawn = w.SidePanel->Thumbnails().DrawnCount();
            EXPECT_GT(drawn, 0);
            EXPECT_LT(drawn, count / 2) << "only the pages in view are drawn";

            // Rows count from 0 and pages from 1, so row 2 is page 3. The outline follows the same
            // rule: child 4 leads to page 5.
            const QModelIndex third = list->model()->index(2, 0);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(third).center());
            EXPECT_EQ(w.ppViewer1->AbsolutePageNo(), 3);
            EXPECT_EQ(w.NumEdit1->text(), "3");

            w.SidePanel->setCurrentIndex(1);
            QTreeWidget* outline = w.SidePanel->TV_Indice;
            QTreeWidgetItem* root = outline->topLevelItem(0);
            ASSERT_NE(root, nullptr);
            EXPECT_EQ(root->text(0), "Relatório");
            ASSERT_EQ(root->childCount(), count);
            EXPECT_EQ(root->child(count - 1)->text(0), QString("Página %1").arg(count));
            // The tab has just been switched; the tree needs its layout before an item's rectangle
            // can be clicked.
            QApplication::processEvents();
            QTest::mouseClick(outline->viewport(), Qt::LeftButton, {},
                              outline->visualItemRect(root->child(4)).center());
            EXPECT_EQ(w.ppViewer1->AbsolutePageNo(), 5);
            EXPECT_EQ(w.NumEdit1->text(), "5");

            // Any other page change selects the page in both.
            w.SpeedButton5->click();
            // From page 5 the button has gone to page 6, which is item 5 in both lists.
            EXPECT_EQ(outline->currentItem(), root->child(5));
            EXPECT_EQ(list->currentIndex().row(), 5);
            QTest::keyClick(w.NumEdit1, Qt::Key_End, Qt::ControlModifier);
            EXPECT_EQ(outline->currentItem(), root->child(count - 1));
            EXPECT_EQ(list->currentIndex().row(), count - 1);
            EXPECT_EQ(w.NumEdit1->text(), QString::number(count));
        });
    }
    // The next preview opens with the panel as the user left it.
    {
        TF_Preview w;
        Show(w, *longReport.report, [&] {
            EXPECT_TRUE(w.SidePanel->isVisible());
            EXPECT_TRUE(w.B_Paginas->isChecked());
            // Closes the panel again, which the third window must find as it was left; that is
            // also the state the first block starts from.
            w.B_Paginas->click();
            EXPECT_FALSE(w.SidePanel->isVisible());
        });
    }
    TF_Preview w;
    Show(w, *longReport.report, [&] { EXPECT_FALSE(w.SidePanel->isVisible()); });
    EXPECT_TRUE(errors.empty());
}

} // namespace
