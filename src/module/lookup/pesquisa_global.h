#pragma once

#include <QDialog>
#include <QPointer>
#include <QVariant>
#include <QVariantList>

#include "platform/db/query.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QToolButton;

namespace ui {
class DataGrid;
} // namespace ui

namespace lookup {

// The first-generation lookup: the caller writes the statement into Query itself, with the parameter
// WordSearch receiving the search pattern, sets ResultField and WordSearch, and calls Open. A click on
// a column title toggles the ordering by rewriting the statement (OrdenaGrid). F_PesquisaGlobal.
class TF_PesquisaGlobal : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* owner = nullptr);
    ~TF_PesquisaGlobal() override;

    QVariant Open();
    // Open for a caller in another library: the statement, the result column and the search panel.
    Q_INVOKABLE QVariant OpenFromHost(const QString& sql, int resultField, bool wordSearch);
    // Column `index` (from 1) of the last row confirmed with OK; an error outside the row's columns.
    QVariant GetResults(int index) const;

    QVariantList Results;
    int ResultField = 1;
    bool WordSearch = false;
    QWidget* TableForm = nullptr;

    QFrame* Panel_ToolBar;
    QToolButton* B_OK;
    QToolButton* B_Cancela;
    QToolButton* B_Tabela;
    QFrame* Panel1;
    QLabel* Label1;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QLineEdit* Word_Search;
    QToolButton* B_Pesquisa;
    ui::DataGrid* DBGrid1;
    QMenu* PopupMenu1;
    QAction* Pesquisar1;
    QAction* OK1;
    QAction* Cancela1;
    QMenu* PopupMenu2;
    QAction* Pesquisar2;
    db::Query Query;

    void FormShow();
    void B_PesquisaClick();
    void Pesquisar2Click();
    void B_OKClick();
    void B_CancelaClick();
    void DBGrid1TitleClick(int column);
    // The title-click sort, for any grid over a query with SQL lines and parameters.
    void OrdenaGrid(ui::DataGrid& grid, int column);

    // The pattern the parameter WordSearch receives for a text and the selected match mode.
    QString Pattern(const QString& text) const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<std::string> showFailure_;
};

extern QPointer<TF_PesquisaGlobal> F_PesquisaGlobal;

} // namespace lookup
