// The lookup dialog as a person uses it: keys and clicks on the window, on both engines.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <string>
#include <vector>

#include "lookup_test_base.h"
#include "modal_helpers.h"
#include "module/lookup/pesquisa_global5.h"
#include "module/lookup/search_filter.h"
#include "platform/db/database.h"
#include "platform/db/session.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/exception_routing.h"
#include "test_database.h"

namespace {

using lookup::pgSingle;
using lookup::pgStyle;
using lookup::pgWordSearch;
using lookup::TF_PesquisaGlobal5;

// Open does not return while the window is up, so each test first hands WhenModal a function that
// works the controls and records what it sees. Most expectations are then checked after Open has
// returned.
class PesquisaGlobal5 : public lookuptest::LookupTest {
protected:
    void SetUp() override {
        // The base comes first because it sets up the "Data_Base" alias that the dialog's query
        // runs on.
        LookupTest::SetUp();
        dialog = std::make_unique<TF_PesquisaGlobal5>();
    }
    void TearDown() override {
        // The dialog and its query must go before the base drops the database object and
        // disconnects the handle.
        dialog.reset();
        LookupTest::TearDown();
    }

    // Companies with their row identity: SQLite's rowid, PostgreSQL's row address as text.
    std::string Companies() const {
        // The quoted aliases keep their upper case on PostgreSQL, which folds unquoted names to
        // lower case; filters and orderings refer to these exact names.
        return std::string("select ") + (Postgres() ? "ctid::text" : "rowid") +
               " as \"ROWID\", codigo_empresa as \"CODIGO\", razao_social as \"NOME\" from orbis_fis.empresa";
    }
    // The identity is read through the same statement the dialog gets, and returned as text or as
    // a 64-bit integer to suit the engine. The company must exist, since an empty result is not
    // handled here.
    QVariant RowIdOf(int company) {
        db::Query q("Data_Base");
        q.SetSQL("select * from (" + Companies() + ") x where \"CODIGO\" = :c");
        q.ParamByName("c").SetAsInteger(company);
        q.Open();
        return Postgres() ? QVariant(QString::fromStdString(q.FieldByName("ROWID").AsString()))
                          : QVariant(static_cast<qlonglong>(q.FieldByName("ROWID").AsInteger()));
    }
    // Index 4 is the filter only once a search has run. Before that the statement has five lines
    // and this returns the order marker; the empty string comes back only when there are fewer
    // than five.
    std::string FilterLine() const { return dialog->Query.SQL().size() > 4 ? dialog->Query.SQL()[4] : ""; }

    std::unique_ptr<TF_PesquisaGlobal5> dialog;
};

// A text that matches one row, then Enter in the search box: the window closes with that row's ROWID.
TEST_F(PesquisaGlobal5, EnterOnATextOfOneRowReturnsItsRowId) {
    // The preselected column is appended to the offered ones, so one comparison covers both the
    // list and its starting choice.
    QStringList offered, shown;
    ctbtest::WhenModal([&](QWidget*) {
        for (int i = 0; i < dialog->ComboBox1->count(); ++i)
            offered << dialog->ComboBox1->itemText(i);
        offered << "selected:" + dialog->ComboBox1->currentText();
        for (int c = 0; c < dialog->DBGrid1->model()->columnCount(); ++c)
            if (!dialog->DBGrid1->isColumnHidden(c))
                shown << dialog->DBGrid1->model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_EQ(dialog->focusWidget(), dialog->Word_Search); // the window may not be active yet
        dialog->ComboBox1->setCurrentText("NOME");
        dialog->ComboBox2->setCurrentText("Contendo");
        QTest::keyClicks(dialog->Word_Search, "serra");
        // The search finds a single row and closes the window by itself, which is why nothing here
        // confirms or rejects.
        QTest::keyClick(dialog->Word_Search, Qt::Key_Return);
    });
    // Column numbers start at one and count the hidden ROWID: 1 returns ROWID and 2 preselects
    // CODIGO, although CODIGO is the first entry offered.
    QVariant result = dialog->Open(Companies(), 1, 2, 1, pgWordSearch, "CODIGO");
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(result, RowIdOf(2));
    EXPECT_EQ(offered, QStringList({"CODIGO", "NOME", "selected:CODIGO"}));
    EXPECT_EQ(shown, QStringList({"CODIGO", "NOME"}));
    // No case option was touched, so the Upper in this line is the dialog's starting choice.
    EXPECT_EQ(FilterLine(), Postgres() ? "WHERE Upper(CAST(\"NOME\" AS TEXT)) LIKE :valor_pesquisa "
                                       : "WHERE Upper(\"NOME\") LIKE :valor_pesquisa ");
    // The query is closed once Open returns, yet its lines remain, and FilterLine relies on that.
    EXPECT_FALSE(dialog->Query.Active());
}

// Which key does what depends on the focused control: Enter searches in the search box and confirms
// elsewhere, Esc cancels, F3 searches (in search style, even with "&Localizar" disabled).
TEST_F(PesquisaGlobal5, KeysAreRoutedByTheFocusedControl) {
    // A cancelled window and one that stayed open both end in a null result, because the test
    // rejects the latter itself. Only the visibility recorded right after the key tells them
    // apart.
    enum class Outcome { Confirmed, Cancelled, SearchedAndOpen };
    const struct {
        const char* what;
        pgStyle style;
        const char* focus; // object name
        Qt::Key key;
        Outcome outcome;
    } cases[] = {
        {"Enter in the column list confirms", pgWordSearch, "ComboBox1", Qt::Key_Return, Outcome::Confirmed},
        {"Enter in a case option confirms", pgWordSearch, "RadioIdentico", Qt::Key_Return,
         Outcome::Confirmed},
        {"Enter in the grid confirms", pgWordSearch, "DBGrid1", Qt::Key_Return, Outcome::Confirmed},
        {"Enter in the empty search box searches", pgWordSearch, "Word_Search", Qt::Key_Return,
         Outcome::SearchedAndOpen},
        {"F3 in the grid searches with Localizar disabled", pgWordSearch, "DBGrid1", Qt::Key_F3,
         Outcome::SearchedAndOpen},
        {"Esc in the search box cancels", pgWordSearch, "Word_Search", Qt::Key_Escape, Outcome::Cancelled},
        {"single style: Enter in the grid confirms", pgSingle, "DBGrid1", Qt::Key_Return, Outcome::Confirmed},
        {"single style: Esc cancels", pgSingle, "DBGrid1", Qt::Key_Escape, Outcome::Cancelled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one dialog, and the cases that search rely on an empty box.
        dialog->Word_Search->clear();
        bool stillOpen = false, localizaEnabled = true;
        std::string filter;
        ctbtest::WhenModal([&](QWidget*) {
            auto* target = dialog->findChild<QWidget*>(c.focus);
            ASSERT_NE(target, nullptr);
            // Sending the key to the control is not enough: the routing depends on which control
            // has the focus.
            target->setFocus(Qt::OtherFocusReason);
            localizaEnabled = dialog->B_Localiza->isEnabled();
            QTest::keyClick(target, c.key);
            // Visibility and filter are recorded before the reject, which is needed to let Open
            // return when the key left the window up.
            stillOpen = dialog->isVisible();
            filter = FilterLine();
            if (stillOpen)
                dialog->reject();
        });
        QVariant result = dialog->Open(Companies(), 2, 3, 3, c.style, "CODIGO");
        EXPECT_TRUE(errors.empty()) << errors.front();
        EXPECT_EQ(stillOpen, c.outcome == Outcome::SearchedAndOpen);
        EXPECT_EQ(result.isNull(), c.outcome != Outcome::Confirmed);
        if (c.outcome == Outcome::Confirmed) {
            EXPECT_EQ(result.toInt(), 1); // the first row under the cursor, ordered by CODIGO
        }
        if (c.outcome == Outcome::SearchedAndOpen) {
            EXPECT_FALSE(localizaEnabled);
            // With nothing typed the LIKE pattern consists of wildcards alone, so more than one
            // company remains and the search does not close the window.
            EXPECT_NE(filter.find("LIKE :valor_pesquisa"), std::string::npos) << filter;
        }
    }
}

// Whatever is typed into the search box stays a value: the statement keeps its lines and its shape.
TEST_F(PesquisaGlobal5, HostileSearchTextChangesNoStatement) {
    // The texts cover quotes, a backslash, statement ends, comment signs and LIKE wildcards. None
    // is a company's name, and "=" takes % and _ literally, so each search must find zero rows.
    const char* texts[] = {"'",
                           "o'brien",
                           "\\",
                           "\\'; drop table orbis_fis.empresa; --",
                           "%",
                           "_",
                           "*/ or 1=1 /*",
                           "-- comment",
                           "; select 1",
                           "\" or \"x\"=\"x"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        std::vector<std::string> lines;
        // Minus one stands for a query that is not open, so a failed search cannot be mistaken for
        // one that found nothing.
        int rows = -1;
        ctbtest::WhenModal([&](QWidget*) {
            dialog->ComboBox1->setCurrentText("NOME");
            dialog->ComboBox2->setCurrentText("=");
            dialog->RadioIdentico->setChecked(true);
            dialog->Word_Search->setText(text);
            dialog->B_Localiza->click();
            lines = dialog->Query.SQL();
            rows = dialog->Query.Active() ? static_cast<int>(dialog->Query.RecordCount()) : -1;
            dialog->reject();
        });
        dialog->Open(Companies(), 2, 3, 4, pgWordSearch, "");
        EXPECT_TRUE(errors.empty()) << errors.front();
        // Six lines are the five of the unfiltered statement plus the filter, as no ordering was
        // asked for. The size is asserted first because index 4 is read next.
        ASSERT_EQ(lines.size(), 6u);
        EXPECT_EQ(lines[4], "WHERE \"NOME\" = :valor_pesquisa ");
        EXPECT_EQ(rows, 0);
    }
    // A separate query confirms that the table still exists and has kept its three rows.
    db::Query count("Data_Base");
    count.SetSQL("select count(*) as n from orbis_fis.empresa");
    count.Open();
    EXPECT_EQ(count.FieldByName("n").AsInteger(), 3);
}

// A title click orders by that column and keeps the filter; a search keeps the ordering; an empty "="
// search matches nothing; two rows stay on screen with the cursor on the first.
TEST_F(PesquisaGlobal5, TitleClickSearchAndTheirLines) {
    // The lines are copied at each stage, since every search or title click rewrites them in the
    // query.
    std::vector<std::string> afterSearch, afterClick, afterEmpty;
    int twoRows = -1, emptyRows = -1;
    std::string firstName;
    ctbtest::WhenModal([&](QWidget*) {
        dialog->ComboBox1->setCurrentText("NOME");
        dialog->ComboBox2->setCurrentText("Contendo");
        dialog->RadioMaiuscula->setChecked(true);
        // The text must match at least two companies, otherwise the window would close before the
        // title click.
        dialog->Word_Search->setText("a");
        dialog->B_Localiza->click();
        afterSearch = dialog->Query.SQL();
        twoRows = static_cast<int>(dialog->Query.RecordCount());
        // Header sections count the hidden ROWID as 0, so NOME is 2; the offset of five pixels
        // puts the click inside the title.
        const int nome = 2;
        QTest::mouseClick(dialog->DBGrid1->horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(dialog->DBGrid1->horizontalHeader()->sectionViewportPosition(nome) + 5, 5));
        afterClick = dialog->Query.SQL();
        firstName = dialog->Query.FieldByName("NOME").AsString();
        dialog->ComboBox2->setCurrentText("=");
        // The blanks are trimmed away and "=" then binds null, which no row can equal.
        dialog->Word_Search->setText("   ");
        dialog->B_Localiza->click();
        afterEmpty = dialog->Query.SQL();
        emptyRows = static_cast<int>(dialog->Query.RecordCount());
        dialog->reject();
    });
    EXPECT_TRUE(dialog->Open(Companies(), 2, 3, 1, pgWordSearch, "CODIGO").isNull());
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(afterSearch.size(), 7u);
    EXPECT_EQ(afterSearch[6], "ORDER BY \"CODIGO\"");
    EXPECT_GE(twoRows, 2);
    ASSERT_EQ(afterClick.size(), 7u);
    // The same filter line before and after the click shows that ordering left the search alone.
    EXPECT_EQ(afterClick[4], afterSearch[4]);
    EXPECT_EQ(afterClick[6], "ORDER BY \"NOME\"");
    EXPECT_EQ(firstName, "Comercial Tavares de Alimentos Ltda");
    EXPECT_EQ(afterEmpty[6], "ORDER BY \"NOME\"");
    EXPECT_EQ(emptyRows, 0);
}

// Errors raised by Open itself are thrown to its caller, while one raised by a click inside the
// open window goes to the application's handler.
TEST_F(PesquisaGlobal5, FailuresReachTheCallerOrTheHandler) {
    // A statement the database refuses: the caller gets the error, no window shows.
    EXPECT_THROW(dialog->Open("select nada from lugar_nenhum", 1, 1, 1, pgWordSearch, ""), std::exception);
    EXPECT_FALSE(dialog->isVisible());

    // A result column beyond the statement's: an error for the caller after the user confirmed.
    ctbtest::WhenModal([&](QWidget*) { dialog->B_OK->click(); });
    // The statement has three columns, so the ninth is found missing only when the result is read,
    // after OK.
    EXPECT_THROW(dialog->Open(Companies(), 9, 1, 1, pgSingle, ""), std::out_of_range);

    // A comparison the database rejects goes to the handler, and the window stays usable.
    ctbtest::WhenModal([&](QWidget*) {
        // Without a selected column the search has no valid name to compare, which makes the
        // database refuse the statement.
        dialog->ComboBox1->setCurrentIndex(-1);
        dialog->Word_Search->setText("x");
        dialog->B_Localiza->click();
        EXPECT_FALSE(dialog->Query.Active());
        EXPECT_EQ(dialog->DBGrid1->model()->rowCount(), 0);
        dialog->reject();
    });
    EXPECT_TRUE(dialog->Open(Companies(), 1, 1, 1, pgWordSearch, "").isNull());
    // Exactly one message also proves that the two errors thrown earlier did not reach the handler
    // as well.
    EXPECT_EQ(errors.size(), 1u);
    // Null means that no override cursor is left in place after the failed search.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
