// The window bases as a person uses them: Esc, Enter, the search button and the title-click sort, on
// both engines where a query is involved.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <string>
#include <vector>

#include "../lookup/lookup_test_base.h"
#include "module/forms/consult_form5.h"
#include "platform/db/query.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/query_slot_view.h"

namespace {

using forms::OrderedByTitle;
using forms::TF_Consult_Form5;
using forms::TF_Single_Form5;

// The statement tails a title click writes.
TEST(TitleClickText, MarkersDecideWhatIsKeptAndWhatIsReplaced) {
    using Lines = std::vector<std::string>;
    struct Case {
        const char* what;
        Lines before;
        std::string field;
        Lines after;
    };
    const Case cases[] = {
        {"no markers: both markers and the order line are appended",
         {"select codigo, nome from t"},
         "NOME",
         {"select codigo, nome from t", "/* Clausula WHERE */", "/* Clausula ORDER BY */",
          "ORDER BY \"NOME\""}},
        {"a second click replaces only the order",
         {"select codigo, nome from t", "/* Clausula WHERE */", "/* Clausula ORDER BY */",
          "ORDER BY \"NOME\""},
         "CODIGO",
         {"select codigo, nome from t", "/* Clausula WHERE */", "/* Clausula ORDER BY */",
          "ORDER BY \"CODIGO\""}},
        {"the conditions a search appended stay",
         {"SELECT * FROM (", "select * from t", ")", "/* Clausula WHERE */",
          "WHERE NOME LIKE :valor_pesquisa", "/* Clausula ORDER BY */", "ORDER BY \"CODIGO\""},
         "NOME",
         {"SELECT * FROM (", "select * from t", ")", "/* Clausula WHERE */",
          "WHERE NOME LIKE :valor_pesquisa", "/* Clausula ORDER BY */", "ORDER BY \"NOME\""}},
        {"a marker on the first line does not count",
         {"/* Clausula ORDER BY */ select * from t"},
         "X",
         {"/* Clausula ORDER BY */ select * from t", "/* Clausula WHERE */", "/* Clausula ORDER BY */",
          "ORDER BY \"X\""}},
        {"a double quote in the name is doubled",
         {"select 1 as \"A\"\"B\" from dual"},
         "A\"B",
         {"select 1 as \"A\"\"B\" from dual", "/* Clausula WHERE */", "/* Clausula ORDER BY */",
          "ORDER BY \"A\"\"B\""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OrderedByTitle(c.before, c.field), c.after) << c.what;
}

class WindowBases : public lookuptest::LookupTest {};

// Esc goes through the context menu's "Sair" to the close button: the window closes, and a window that
// rebinds the button gets its own handler on Esc.
TEST_F(WindowBases, EscClicksTheCloseButton) {
    TF_Single_Form5 plain;
    auto* edit = new QLineEdit(&plain);
    edit->setGeometry(10, 50, 100, 22);
    plain.show();
    QApplication::setActiveWindow(&plain);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_FALSE(plain.isVisible());

    TF_Consult_Form5 rebound;
    int ownHandler = 0;
    QObject::disconnect(rebound.B_Sair, &QToolButton::clicked, nullptr, nullptr);
    QObject::connect(rebound.B_Sair, &QToolButton::clicked, [&] { ++ownHandler; });
    rebound.show();
    QApplication::setActiveWindow(&rebound);
    QTest::keyClick(&rebound, Qt::Key_Escape);
    EXPECT_EQ(ownHandler, 1);
    EXPECT_TRUE(rebound.isVisible());
    EXPECT_EQ(rebound.Sair1->shortcut(), QKeySequence(Qt::Key_Escape));
}

// Enter moves from an edit to the next control; in a data grid it steps the column (from the last back to
// the first) and stays; the grid pack's grid and a memo keep it.
TEST_F(WindowBases, EnterActsAsTabExceptInGridsAndMemos) {
    TF_Single_Form5 window;
    window.resize(600, 400);
    auto* first = new QLineEdit(&window);
    auto* second = new QLineEdit(&window);
    auto* grid = new ui::DataGrid(&window);
    auto* slotView = new ui::QuerySlotView(2, &window);
    auto* memo = new QPlainTextEdit(&window);
    first->setGeometry(10, 40, 100, 22);
    second->setGeometry(10, 70, 100, 22);
    grid->setGeometry(10, 100, 300, 100);
    slotView->setGeometry(320, 100, 200, 100);
    memo->setGeometry(10, 210, 300, 80);
    db::Query q("Data_Base");
    q.SetSQL("select codigo_empresa as \"A\", razao_social as \"B\", 1 as \"C\" from orbis_fis.empresa");
    q.Open();
    grid->SetQuery(&q);
    grid->Reload();
    window.show();
    QApplication::setActiveWindow(&window);

    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(window.focusWidget(), second);

    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(1, 1));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->currentIndex().column(), 2);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->currentIndex().column(), 0);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(window.focusWidget(), grid);

    slotView->setFocus();
    QTest::keyClick(slotView, Qt::Key_Return);
    EXPECT_EQ(window.focusWidget(), slotView);

    memo->setFocus();
    QTest::keyClicks(memo, "a");
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "b");
    EXPECT_EQ(window.focusWidget(), memo);
    EXPECT_EQ(memo->toPlainText(), "a\nb");
}

// "Localizar" takes the focus off the control, so that it finishes its edit first.
TEST_F(WindowBases, LocalizarClearsTheActiveControl) {
    TF_Consult_Form5 window;
    auto* edit = new QLineEdit(&window);
    edit->setGeometry(10, 50, 100, 22);
    bool finished = false;
    QObject::connect(edit, &QLineEdit::editingFinished, [&] { finished = true; });
    window.show();
    QApplication::setActiveWindow(&window);
    edit->setFocus();
    QTest::keyClicks(edit, "abc");
    QTest::mouseClick(window.B_Localiza, Qt::LeftButton);
    EXPECT_TRUE(finished);
    EXPECT_FALSE(edit->hasFocus());
    EXPECT_EQ(window.windowTitle(), "F_Consult_Form5");
    EXPECT_EQ(window.B_Sair->toolTip(), "Fechar a janela");
    EXPECT_FALSE(window.b_grafico->isVisibleTo(&window));
    EXPECT_FALSE(window.B_Sair->icon().isNull());
}

// A click on a column title re-orders the grid by that column, the filter and its value kept; a statement
// that cannot take the order clause goes to the error handler with the hourglass gone and the query closed.
TEST_F(WindowBases, TitleClickSortsTheGridAndRecoversFromAFailure) {
    TF_Consult_Form5 window;
    auto* grid = new ui::DataGrid(&window);
    grid->setGeometry(0, 40, 390, 160);
    int clicked = -1;
    QObject::connect(grid, &ui::DataGrid::TitleClicked, &window,
                     ui::Guarded(&window, [&] { window.CliqueTitulo(*grid, clicked); }));
    db::Query q("Data_Base");
    q.SetSQL(std::vector<std::string>{"SELECT * FROM (",
                                      "select razao_social as \"NOME\", codigo_empresa as \"CODIGO\" "
                                      "from orbis_fis.empresa",
                                      Postgres() ? ") pesquisa" : ")", "/* Clausula WHERE */",
                                      "WHERE \"CODIGO\" <= :ate", "/* Clausula ORDER BY */",
                                      "ORDER BY \"NOME\" DESC"});
    q.ParamByName("ate").SetAsInteger(2);
    q.Open();
    grid->SetQuery(&q);
    grid->Reload();
    window.show();
    auto names = [&] {
        QStringList shown;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            shown << grid->model()->index(r, 0).data().toString();
        return shown;
    };
    auto clickTitle = [&](int column) {
        clicked = column;
        QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(grid->horizontalHeader()->sectionViewportPosition(column) + 5, 5));
    };
    ASSERT_EQ(names(), QStringList({"Distribuidora Serra Azul S.A.", "Comercial Tavares de Alimentos Ltda"}));
    clickTitle(1);
    EXPECT_EQ(names(), QStringList({"Comercial Tavares de Alimentos Ltda", "Distribuidora Serra Azul S.A."}));
    EXPECT_EQ(q.SQL().size(), 7u);
    EXPECT_EQ(q.SQL()[4], "WHERE \"CODIGO\" <= :ate");
    EXPECT_EQ(q.SQL().back(), "ORDER BY \"CODIGO\"");
    EXPECT_TRUE(errors.empty());

    // Not wrapped by the caller: the order lands after the row limit, which no engine accepts.
    q.SetSQL("select codigo_empresa as \"X\" from orbis_fis.empresa limit 5");
    q.Open();
    grid->Reload();
    clickTitle(0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(q.Active());
    EXPECT_EQ(q.SQL().back(), "ORDER BY \"X\"");
    EXPECT_EQ(grid->model()->rowCount(), 0);
}

} // namespace
