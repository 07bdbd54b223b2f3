// The second-generation lookup: where it differs from the general one, as a person meets it.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <memory>

#include "lookup_test_base.h"
#include "modal_helpers.h"
#include "module/lookup/pesquisa_global2.h"
#include "platform/ui/data_grid.h"

namespace {

using lookup::TF_PesquisaGlobal2;

class PesquisaGlobal2 : public lookuptest::LookupTest {
protected:
    void SetUp() override {
        LookupTest::SetUp();
        dialog = std::make_unique<TF_PesquisaGlobal2>();
    }
    void TearDown() override {
        dialog.reset();
        LookupTest::TearDown();
    }
    std::string Companies() const {
        return std::string("select ") + (Postgres() ? "ctid::text" : "rowid") +
               " as \"ROWID\", codigo_empresa as \"CODIGO\", razao_social as \"NOME\" from orbis_fis.empresa";
    }

    std::unique_ptr<TF_PesquisaGlobal2> dialog;
};

// ROWID shown and offered, "Contendo" first, Enter on a case option searches, and a search of one row
// leaves the window open until the user confirms.
TEST_F(PesquisaGlobal2, OneRowStaysOpenAndRowIdIsAColumnLikeAnother) {
    QStringList offered;
    QString preselected, op;
    bool rowIdShown = false, openAfterSearch = false;
    int rows = -1;
    ctbtest::WhenModal([&](QWidget*) {
        for (int i = 0; i < dialog->ComboBox1->count(); ++i)
            offered << dialog->ComboBox1->itemText(i);
        preselected = dialog->ComboBox1->currentText();
        op = dialog->ComboBox2->currentText();
        rowIdShown = !dialog->DBGrid1->isColumnHidden(0);
        dialog->ComboBox1->setCurrentText("NOME");
        dialog->Word_Search->setText("serra");
        QTest::keyClick(dialog->RadioIdentico, Qt::Key_Return); // Enter on the search line searches
        rows = static_cast<int>(dialog->Query.RecordCount());
        openAfterSearch = dialog->isVisible();
        dialog->RadioMaiuscula->setChecked(true);
        QTest::keyClick(dialog->Word_Search, Qt::Key_Return);
        rows = static_cast<int>(dialog->Query.RecordCount());
        openAfterSearch = openAfterSearch && dialog->isVisible();
        QTest::keyClick(dialog->DBGrid1, Qt::Key_Return); // Enter in the grid confirms
    });
    QVariant result = dialog->Open(Companies(), 2, 1, 1, lookup::pgWordSearch);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(offered, QStringList({"ROWID", "CODIGO", "NOME"}));
    EXPECT_EQ(preselected, "ROWID");
    EXPECT_EQ(op, "Contendo");
    EXPECT_TRUE(rowIdShown);
    EXPECT_EQ(rows, 1);
    EXPECT_TRUE(openAfterSearch);
    EXPECT_EQ(result.toInt(), 2);
    EXPECT_EQ(dialog->Query.SQL().back(), "/* Clausula ORDER BY */"); // no initial ordering
}

} // namespace
