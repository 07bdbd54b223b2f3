// The first-generation lookup as a person uses it, on both engines.
#include <gtest/gtest.h>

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
#include "module/lookup/pesquisa_global.h"
#include "platform/db/database.h"
#include "platform/db/session.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/exception_routing.h"
#include "test_database.h"

namespace {

using lookup::TF_PesquisaGlobal;

// Each test gets its own dialog, configured but not yet opened, so a test can still replace the
// statement before it calls Open.
class PesquisaGlobal : public lookuptest::LookupTest {
protected:
    void SetUp() override {
        LookupTest::SetUp();
        dialog = std::make_unique<TF_PesquisaGlobal>();
        dialog->Query.SetSQL(
            "select codigo_empresa as \"CODIGO\", razao_social as \"NOME\" from orbis_fis.empresa "
            "where upper(razao_social) like :WordSearch");
        dialog->WordSearch = true;
        // Result columns count from 1: Open returns CODIGO here, while GetResults(2) reads NOME.
        dialog->ResultField = 1;
    }
    void TearDown() override {
        // The dialog must go before the base class tears down; left to the member's destructor, it
        // would outlive that step.
        dialog.reset();
        LookupTest::TearDown();
    }

    std::unique_ptr<TF_PesquisaGlobal> dialog;
};

// Shown, every row; a search by Enter on the panel, then Enter in the grid confirms; the other columns of
// the confirmed row stay readable, also after a later cancel.
TEST_F(PesquisaGlobal, SearchThenConfirmAndReadTheRowsColumns) {
    int shownRows = 0, foundRows = 0;
    QWidget* focusAfterSearch = nullptr;
    // Registered before Open, because Open does not return until the dialog closes. The callback
    // only collects values in locals, which are checked afterwards.
    ctbtest::WhenModal([&](QWidget*) {
        shownRows = static_cast<int>(dialog->Query.RecordCount());
        // Typed with outer spaces and in lower case on purpose: the text must become %SERRA% to
        // match upper(razao_social) in the middle of "Distribuidora Serra Azul S.A.".
        QTest::keyClicks(dialog->Word_Search, "  serra ");
        QTest::keyClick(dialog->Word_Search, Qt::Key_Return);
        foundRows = static_cast<int>(dialog->Query.RecordCount());
        focusAfterSearch = dialog->focusWidget();
        QTest::keyClick(dialog->DBGrid1, Qt::Key_Return);
    });
    QVariant result = dialog->Open();
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(shownRows, 3);
    EXPECT_EQ(foundRows, 1);
    EXPECT_EQ(focusAfterSearch, dialog->DBGrid1);
    EXPECT_EQ(result.toInt(), 2);
    EXPECT_EQ(dialog->GetResults(2).toString(), "Distribuidora Serra Azul S.A.");

    ctbtest::WhenModal([&](QWidget*) { QTest::keyClick(dialog->DBGrid1, Qt::Key_Escape); });
    EXPECT_TRUE(dialog->Open().isNull());
    EXPECT_EQ(dialog->GetResults(1).toInt(), 2);
    // The statement has two columns, so 3 is just past the last and 0 just before the first.
    EXPECT_THROW(dialog->GetResults(3), std::out_of_range);
    EXPECT_THROW(dialog->GetResults(0), std::out_of_range);
}

TEST_F(PesquisaGlobal, MatchModesMakeThePattern) {
    const struct {
        // A pointer to member lets the table name a button of whichever dialog the fixture built.
        QRadioButton* TF_PesquisaGlobal::*mode;
        QString pattern;
    } cases[] = {{&TF_PesquisaGlobal::RadioButton1, "%AB%"},
                 {&TF_PesquisaGlobal::RadioButton2, "AB%"},
                 {&TF_PesquisaGlobal::RadioButton3, "%AB"}};
    for (const auto& c : cases) {
        (dialog.get()->*c.mode)->setChecked(true);
        EXPECT_EQ(dialog->Pattern(" ab "), c.pattern);
        // Empty text leaves just the wildcards, "%%" when both sides are open and "%" otherwise,
        // and either one matches every name.
        EXPECT_EQ(dialog->Pattern(""), c.pattern.count('%') == 2 ? "%%" : "%");
    }
}

// Title clicks alternate ascending and descending, keep the condition and its search value.
TEST_F(PesquisaGlobal, TitleClicksToggleTheOrderKeepingTheSearch) {
    std::vector<std::string> firsts, texts;
    int rows = 0;
    ctbtest::WhenModal([&](QWidget*) {
        QTest::keyClicks(dialog->Word_Search, "a");
        dialog->B_Pesquisa->click();
        QHeaderView* header = dialog->DBGrid1->horizontalHeader();
        for (int click = 0; click < 2; ++click) {
            // Sections count from 0, so 1 is NOME. The click goes to the viewport, which receives
            // a header's mouse events, 5 pixels inside the section's left edge.
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(1) + 5, 5));
            texts.push_back(dialog->Query.SQL().front());
            firsts.push_back(dialog->Query.FieldByName("NOME").AsString());
        }
        rows = static_cast<int>(dialog->Query.RecordCount());
        dialog->reject();
    });
    dialog->Open();
    EXPECT_TRUE(errors.empty()) << errors.front();
    // Fatal, because the lines below index both vectors, which stay empty if the callback never
    // ran.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find("order by \"NOME\" ASC /* ORDER ASC */"), std::string::npos) << texts[0];
    EXPECT_NE(texts[1].find("order by \"NOME\" DESC /* ORDER DESC */"), std::string::npos) << texts[1];
    EXPECT_NE(texts[1].find("like :WordSearch"), std::string::npos);
    EXPECT_EQ(firsts[0], "Comercial Tavares de Alimentos Ltda");
    // The names begin with C, D and P, so reversing the order brings Padaria to the first row.
    EXPECT_EQ(firsts[1], "Padaria São José Ltda");
    EXPECT_EQ(rows, 3); // every name holds an A: the search value survived the rewrites
}

// A statement without the parameter: showing fails, and the error reaches the caller of Open.
TEST_F(PesquisaGlobal, AStatementWithoutTheParameterFailsTheCaller) {
    dialog->Query.SetSQL("select codigo_empresa as \"CODIGO\" from orbis_fis.empresa");
    // No WhenModal is set: Open has to throw before it waits for input, as nothing here would
    // close the dialog.
    EXPECT_THROW(dialog->Open(), std::exception);
    EXPECT_FALSE(dialog->isVisible());
}

} // namespace
