// The report parameters' lookup as a person uses it, on both engines.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <string>
#include <vector>

#include "lookup_test_base.h"
#include "modal_helpers.h"
#include "module/lookup/pesquisa_global5_report.h"
#include "platform/db/database.h"
#include "platform/db/row_window.h"
#include "platform/db/session.h"
#include "platform/ui/exception_routing.h"
#include "platform/ui/query_slot_view.h"
#include "test_database.h"

namespace {

using lookup::TF_PesquisaGlobal5Report;

class PesquisaGlobal5Report : public lookuptest::LookupTest {
protected:
    void SetUp() override {
        LookupTest::SetUp();
        dialog = std::make_unique<TF_PesquisaGlobal5Report>();
    }
    void TearDown() override {
        dialog.reset();
        LookupTest::TearDown();
    }

    // The defaults every use leaves behind.
    void ExpectDefaults() {
        const lookup::TParametrosPesquisa& p = dialog->parametrosPesquisa;
        EXPECT_EQ(p.Sql, "");
        EXPECT_EQ(p.ResultField.toInt(), 1);
        EXPECT_EQ(p.DefaultField.toInt(), 2);
        EXPECT_EQ(p.DefaultOperator.toInt(), 3);
        EXPECT_EQ(p.nomeCampoAtivo, "");
        EXPECT_FALSE(p.utilizaMultiplasSelecao);
        EXPECT_FALSE(p.EscondeCheckAtivoInativo);
    }

    // Ticks the mark of a row as a person does: the row's check box, then Space.
    void Mark(int row) {
        ui::QuerySlotView* view = dialog->cxGrid1DBTableView1;
        view->setFocus();
        view->setCurrentIndex(view->model()->index(row, TF_PesquisaGlobal5Report::kSelectionSlot));
        QTest::keyClick(view->viewport(), Qt::Key_Space);
    }

    std::unique_ptr<TF_PesquisaGlobal5Report> dialog;
};

const char* const kMarkable =
    "select 0 as \"SEL\", codigo_empresa as \"CODIGO\", razao_social as \"NOME\" from orbis_fis.empresa";

// Two rows marked in multi-pick: their codes come back in the order of the result; no mark, no code.
TEST_F(PesquisaGlobal5Report, MultiPickReturnsTheMarkedCodesInResultOrder) {
    for (const std::vector<int>& marks : {std::vector<int>{2, 0}, std::vector<int>{}}) {
        dialog->parametrosPesquisa.Sql = std::string(kMarkable) + " order by codigo_empresa";
        dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
        QStringList offered;
        int rows = 0;
        ctbtest::WhenModal([&](QWidget*) {
            rows = static_cast<int>(dialog->Query.RecordCount());
            for (int i = 0; i < dialog->ComboBox1->count(); ++i)
                offered << dialog->ComboBox1->itemText(i);
            for (int row : marks)
                Mark(row);
            QTest::mouseClick(dialog->B_OK, Qt::LeftButton);
        });
        std::optional<QStringList> result = dialog->Open();
        EXPECT_TRUE(errors.empty()) << errors.front();
        EXPECT_EQ(rows, 3);
        EXPECT_EQ(offered, QStringList({"CODIGO", "NOME"}));
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, marks.empty() ? QStringList() : QStringList({"1", "3"}));
        ExpectDefaults();
    }
}

// A click on a column's title orders the rows shown by it, a second click the other way: the marks stay
// on their rows, and the marked codes still come back in the order of the result.
TEST_F(PesquisaGlobal5Report, TitleClickOrdersTheRowsAndKeepsTheMarks) {
    dialog->parametrosPesquisa.Sql = std::string(kMarkable) + " order by codigo_empresa desc";
    dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
    std::vector<QStringList> shown;
    std::vector<QStringList> marked;
    ctbtest::WhenModal([&](QWidget*) {
        ui::QuerySlotView* view = dialog->cxGrid1DBTableView1;
        Mark(0);
        Mark(2);
        auto read = [&] {
            QStringList names, marks;
            for (int row = 0; row < view->model()->rowCount(); ++row) {
                names << view->model()->index(row, 2).data().toString();
                marks << (view->model()->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked ? "x"
                                                                                                       : "");
            }
            shown.push_back(names);
            marked.push_back(marks);
        };
        read();
        QHeaderView* titles = view->horizontalHeader();
        for (int click = 0; click < 2; ++click) {
            QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                              QPoint(titles->sectionViewportPosition(2) + 5, titles->height() / 2));
            read();
        }
        QTest::mouseClick(dialog->B_OK, Qt::LeftButton);
    });
    std::optional<QStringList> result = dialog->Open();
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(shown.size(), 3u);
    QStringList ascending = shown[0];
    ascending.sort(Qt::CaseInsensitive);
    EXPECT_TRUE(shown[0] != ascending) << "the result's order is not the names' already";
    EXPECT_EQ(shown[1], ascending);
    QStringList descending(ascending.rbegin(), ascending.rend());
    EXPECT_EQ(shown[2], descending);
    // Each name keeps its mark.
    for (std::size_t view = 1; view < shown.size(); ++view)
        for (int row = 0; row < shown[view].size(); ++row)
            EXPECT_EQ(marked[view][row], marked[0][static_cast<int>(shown[0].indexOf(shown[view][row]))])
                << shown[view][row].toStdString();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, QStringList({"3", "1"})) << "in the order of the result";
}

// A result of 30,000 rows, more than the grid ever holds: the grid spans them all and Ctrl+End reaches the
// last; the marks set at both ends stay on their rows through the server's new orderings (the title clicks),
// and the marked codes come back in the order of the result.
TEST_F(PesquisaGlobal5Report, ALargeResultIsReadAsTheGridShowsIt) {
    dialog->parametrosPesquisa.Sql =
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 30000) "
        "select 0 as \"SEL\", i as \"CODIGO\", 'nome ' || i as \"NOME\" from n order by i";
    dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
    int rows = 0;
    QStringList seen; // code and mark of the first and the last row, before and after the new ordering
    std::string ordering;
    std::size_t mostHeld = 0;
    ctbtest::WhenModal([&](QWidget*) {
        ui::QuerySlotView* view = dialog->cxGrid1DBTableView1;
        QAbstractItemModel* model = view->model();
        rows = model->rowCount();
        auto ends = [&] {
            for (int row : {0, model->rowCount() - 1}) {
                view->scrollTo(model->index(row, 1));
                const bool marked = model->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked;
                seen << model->index(row, 1).data().toString() + (marked ? " x" : "");
            }
            mostHeld = std::max(mostHeld, dialog->Query.MostRowsHeldSoFar());
        };
        Mark(0);
        view->setFocus();
        QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
        Mark(view->currentIndex().row());
        ends();
        QHeaderView* titles = view->horizontalHeader();
        for (int click = 0; click < 2; ++click)
            QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                              QPoint(titles->sectionViewportPosition(1) + 5, titles->height() / 2));
        ordering = dialog->Query.SQL().back();
        ends();
        QTest::mouseClick(dialog->B_OK, Qt::LeftButton);
    });
    std::optional<QStringList> result = dialog->Open();
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(rows, 30000);
    EXPECT_EQ(seen, QStringList({"1 x", "30000 x", "30000 x", "1 x"}));
    EXPECT_NE(ordering.find("DESC"), std::string::npos) << "ordered by the server: " << ordering;
    EXPECT_LE(mostHeld, db::RowWindow::kMostRowsHeld);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, QStringList({"1", "30000"}));
}

// The three marking buttons, and the current row kept; a double click marks its row and confirms.
TEST_F(PesquisaGlobal5Report, MarkingButtonsAndDoubleClick) {
    dialog->parametrosPesquisa.Sql = std::string(kMarkable) + " order by codigo_empresa";
    dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
    std::vector<QStringList> seen;
    // The check boxes as the grid shows them.
    auto marks = [this] {
        QStringList m;
        QAbstractItemModel* rows = dialog->cxGrid1DBTableView1->model();
        for (int row = 0; row < rows->rowCount(); ++row)
            m << (rows->index(row, TF_PesquisaGlobal5Report::kSelectionSlot)
                              .data(Qt::CheckStateRole)
                              .toInt() == Qt::Checked
                      ? "1"
                      : "0");
        return m;
    };
    ctbtest::WhenModal([&](QWidget*) {
        Mark(0);
        dialog->cxGrid1DBTableView1->SetCurrentRow(1);
        dialog->b_InverterSelecao->click();
        seen.push_back(marks());
        EXPECT_EQ(dialog->cxGrid1DBTableView1->CurrentRow(), 1);
        dialog->b_InverterSelecao->click();
        seen.push_back(marks());
        dialog->b_SelecionarTodos->click();
        seen.push_back(marks());
        dialog->b_DesmarcarTodos->click();
        seen.push_back(marks());
        const QRect cell =
            dialog->cxGrid1DBTableView1->visualRect(dialog->cxGrid1DBTableView1->model()->index(1, 2));
        // A double click as the toolkit receives it: the press of the first click, then the second.
        QTest::mouseClick(dialog->cxGrid1DBTableView1->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(dialog->cxGrid1DBTableView1->viewport(), Qt::LeftButton, {}, cell.center());
    });
    std::optional<QStringList> result = dialog->Open();
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], QStringList({"0", "1", "1"}));
    EXPECT_EQ(seen[1], QStringList({"1", "0", "0"}));
    EXPECT_EQ(seen[2], QStringList({"1", "1", "1"}));
    EXPECT_EQ(seen[3], QStringList({"0", "0", "0"}));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, QStringList({"2"}));
}

// Single pick with an active flag: the flag column is neither shown nor offered, inactive rows are red,
// "Inativos" alone lists only them, and the confirmed row comes back whole, flag last.
TEST_F(PesquisaGlobal5Report, SinglePickWithTheActiveFlag) {
    dialog->parametrosPesquisa.Sql = "select codigo_empresa as \"CODIGO\", razao_social as \"NOME\", "
                                     "case when codigo_empresa = 3 then 0 else 1 end as \"ATIVO\" "
                                     "from orbis_fis.empresa order by codigo_empresa";
    QStringList offered;
    int activeRows = 0, inactiveRows = 0;
    QColor activeText, inactiveText;
    std::vector<std::string> flagLines;
    ctbtest::WhenModal([&](QWidget*) {
        for (int i = 0; i < dialog->ComboBox1->count(); ++i)
            offered << dialog->ComboBox1->itemText(i);
        activeRows = static_cast<int>(dialog->Query.RecordCount());
        flagLines.push_back(dialog->Query.SQL().back());
        QTest::mouseClick(dialog->chkInativos, Qt::LeftButton); // both: every row, the inactive one red
        flagLines.push_back(dialog->Query.SQL().back());
        QAbstractItemModel* rows = dialog->cxGrid1DBTableView1->model();
        activeText = rows->data(rows->index(0, 1), Qt::ForegroundRole).value<QColor>();
        inactiveText = rows->data(rows->index(2, 1), Qt::ForegroundRole).value<QColor>();
        QTest::mouseClick(dialog->chkAtivos, Qt::LeftButton); // only "Inativos": one row, picked at once
        inactiveRows = dialog->isVisible() ? static_cast<int>(dialog->Query.RecordCount()) : 1;
        flagLines.push_back(dialog->Query.SQL().back());
    });
    std::optional<QStringList> result = dialog->Open();
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(offered, QStringList({"CODIGO", "NOME"}));
    EXPECT_EQ(activeRows, 2);
    EXPECT_EQ(inactiveRows, 1);
    EXPECT_EQ(flagLines, (std::vector<std::string>{" AND \"ATIVO\" = 1 ", "", " AND \"ATIVO\" = 0 "}));
    EXPECT_EQ(activeText, QColor(Qt::black));
    EXPECT_EQ(inactiveText, QColor(255, 0, 0));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, QStringList({"3", "Padaria São José Ltda", "0"}));
    ExpectDefaults();
}

// OK over an empty result in single pick: the row reads as nulls, one empty text per column, as the
// multi-pick path already answers.
TEST_F(PesquisaGlobal5Report, SinglePickOverAnEmptyResultReturnsNulls) {
    dialog->parametrosPesquisa.Sql = "select codigo_empresa as \"CODIGO\", razao_social as \"NOME\" "
                                     "from orbis_fis.empresa where codigo_empresa < 0";
    int rows = -1;
    ctbtest::WhenModal([&](QWidget*) {
        rows = static_cast<int>(dialog->Query.RecordCount());
        dialog->B_OK->click();
    });
    std::optional<QStringList> result = dialog->Open();
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(rows, 0);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, QStringList({"", ""}));
    ExpectDefaults();
}

// A footer under a slot summarises its column over the whole result, in the display format given.
TEST_F(PesquisaGlobal5Report, FooterSummariesCountAndSum) {
    dialog->parametrosPesquisa.Sql = std::string(kMarkable) + " order by codigo_empresa";
    dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
    QString count, sum;
    ctbtest::WhenModal([&](QWidget*) {
        ui::QuerySlotView* view = dialog->cxGrid1DBTableView1;
        view->SetFooterSummary(2, ui::QuerySlotView::Summary::Count, "Total:,0");
        view->SetFooterSummary(1, ui::QuerySlotView::Summary::Sum, "Soma:,0");
        count = view->FooterText(2);
        sum = view->FooterText(1);
        dialog->reject();
    });
    dialog->Open();
    EXPECT_EQ(count, "Total:3");
    EXPECT_EQ(sum, "Soma:6");
}

// A statement the database refuses, or one with more columns than the view has slots: no list, no
// message, the defaults back.
TEST_F(PesquisaGlobal5Report, BadStatementsReturnNoListSilently) {
    for (const char* sql :
         {"select nada from lugar_nenhum",
          "select 1 a, 2 b, 3 c, 4 d, 5 e, 6 f, 7 g, 8 h, 9 i, 10 j, 11 k from orbis_fis.empresa"}) {
        SCOPED_TRACE(sql);
        dialog->parametrosPesquisa.Sql = sql;
        EXPECT_FALSE(dialog->Open().has_value());
        EXPECT_TRUE(errors.empty());
        EXPECT_FALSE(dialog->isVisible());
        ExpectDefaults();
    }
}

} // namespace
