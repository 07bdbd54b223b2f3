#pragma once

#include <QDialog>
#include <QPointer>
#include <QVariant>

#include <optional>
#include <string>

#include "lookup_window.h"
#include "platform/db/query.h"

class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QRadioButton;
class QToolButton;

namespace ui {
class DataGrid;
} // namespace ui

namespace lookup {

// Display styles of the lookup dialogs: the grid only, or the grid with the search line.
enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

// The module's general lookup dialog: a caller's SELECT shown in a read-only grid; in search style a
// search line filters it on the server, and a click on a column title orders it. One instance serves
// every caller in turn (F_PesquisaGlobal5).
class TF_PesquisaGlobal5 : public LookupWindow {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* owner = nullptr);
    ~TF_PesquisaGlobal5() override;

    // Shows `sql` and returns the value of column `resultField` (from 1, every column counted) of the
    // row the user confirmed, or null when the user cancelled. A database error of the statement
    // leaves at once, before the window shows.
    QVariant Open(const std::string& sql, int resultField, int defaultField, int defaultOperator,
                  pgStyle style, const std::string& orderField);
    // Open for a caller in another library, found by the window's name and reached through Qt's
    // meta-object system (the host's "Pesquisas" menu does so); errors go to the application's handler.
    Q_INVOKABLE QVariant OpenFromHost(const QString& sql, int resultField, int defaultField,
                                      int defaultOperator, int style, const QString& orderField);

    ui::DataGrid* DBGrid1;
    // Handlers, as their components call them.
    void B_OKClick();
    void B_CancelaClick();
    void B_LocalizaClick();
    void DBGrid1DblClick();
    void OK1Click();
    void Cancela1Click();
    void Pesquisar1Click();
    void Localizar1Click();
    void Word_SearchChange();
    void DBGrid1TitleClick(int column);
    void QueryAfterOpen();
    virtual void FormShow();

protected:
    // Where the generations of the dialog differ.
    virtual bool TreatsRowIdApart() const { return true; } // hidden in the grid, left out of the list
    virtual bool PicksSingleRow() const { return true; }   // a search of one row confirms it
    virtual QToolButton* SearchButton() const;             // shown in search style only
    void Shown() override;

private:
    // Sets new statement lines, keeping the search value bound, and opens them.
    void Reopen(std::vector<std::string> lines);
    QVariant ResultValue(int resultField);
};

extern QPointer<TF_PesquisaGlobal5> F_PesquisaGlobal5;

} // namespace lookup
