#pragma once

#include <QString>

#include <string>
#include <vector>

#include "search_filter.h"

class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QRadioButton;
class QToolButton;
class QEvent;
class QObject;
class QWidget;

namespace db {
class Query;
} // namespace db

// The parts every lookup dialog is built of: the toolbar, the search line, the two context menus and
// the way keys reach them, and the single-row pick after a search.
namespace lookup {

struct LookupToolbar {
    QFrame* Panel_ToolBar;
    QToolButton* B_OK;
    QToolButton* B_Cancela;
    QToolButton* B_Localiza;
    QToolButton* B_Tabela;
};
// The white strip across the top with "&OK", "&Cancela", "&Localizar" (disabled) and the hidden "&Tabela".
LookupToolbar BuildToolbar(QWidget* window, int width);

struct SearchLine {
    QFrame* Panel1;
    QComboBox* ComboBox1;
    QComboBox* ComboBox2;
    QLineEdit* Word_Search;
    QRadioButton* RadioMaiuscula;
    QRadioButton* RadioMinuscula;
    QRadioButton* RadioIdentico;

    CaseOption Option() const;
};

// Sets the white strip's width, its caption row and its bevel with it (a window wider than designed).
void StretchToolbar(QFrame* panel, int width);
// Widens the operator list and the case options to their texts at this platform's font metrics and
// gives the search box what lies between (within `width`).
void FitSearchLine(SearchLine& line, int width);
// Column list, operator list, search box and the three case options, 54 pixels high at `top`.
SearchLine BuildSearchLine(QWidget* window, int top, int width);

struct LookupMenus {
    QMenu* PopupMenu1;
    QAction* Pesquisar1;
    QAction* OK1;
    QAction* Cancela1;
    QMenu* PopupMenu2;
    QAction* Localizar1;
};
// "&Localizar" (F3), "OK" (Enter) and "Cancela" (Esc) of the window and its grid; "Localizar" (Enter) of
// the search box.
LookupMenus BuildMenus(QWidget* window, QWidget* grid, QWidget* searchBox);

// A command of a lookup's context menu, its key shown there; the window routes the key itself.
QAction* MenuCommand(QMenu* menu, const char* name, const QString& caption, int key);
// `menu` as the context menu of `widget`.
void UseContextMenu(QWidget* owner, QWidget* widget, QMenu* menu);

// The menu command a key runs, as the focused control's menu first and then the window's resolve it:
// Enter in the search box searches, Enter elsewhere confirms, Esc cancels, F3 searches; null for any
// other key or a disabled command.
QAction* CommandForKey(const LookupMenus& menus, const QWidget* focused, const QWidget* searchBox, int key,
                       int modifiers);

// After a search: true when the result has exactly one row (the caller confirms it); with two or more the
// query is left on its first row and the command ends silently; with none, false.
bool SingleRowPicked(db::Query& query);

// "ROWID", "rowid", ...: compared with a-z raised.
QString UpperAscii(const QString& text);

// The hourglass for the length of a command, whichever way it ends.
struct WaitCursor {
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The dialect of the engine behind a query's alias: statement texts differ where the engines do.
db::SqlDialect DialectOf(const db::Query& query);

// Opens `query` again on `lines` (another ordering of its statement, say), the parameters' values kept,
// with the progress window and "Cancelar" of `owner`: the server may take a while to order a large
// result. The rows are counted before the grid shows them. Until the new rows are there the query stays
// open on the old ones, so that a cancel (RunStopped) or a failure leaves the grid as it was.
void OpenOrdered(QWidget* owner, db::Query& query, std::vector<std::string> lines);

// A key pressed in `window` (seen by an application-wide filter) run as the menu command the dialog's
// routing gives; true when it was.
bool RouteKey(QWidget* window, QObject* watched, QEvent* event, const LookupMenus& menus,
              const QWidget* searchBox);

} // namespace lookup
