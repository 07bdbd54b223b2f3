#include "lookup_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QShowEvent>

namespace lookup {

LookupWindow::LookupWindow(QWidget* owner, const char* name, int width, int height)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), Query("Data_Base") {
    setObjectName(name);
    // Read through the caller's connection as the grid shows the rows: a caller may look up what its own
    // open transaction has just written, and a search over a large table holds no more than a window.
    Query.SetReading(db::Query::Reading::AsNeeded);
    setWindowTitle("Pesquisa ");
    resize(width, height);
    const LookupToolbar toolbar = BuildToolbar(this, width);
    Panel_ToolBar = toolbar.Panel_ToolBar;
    B_OK = toolbar.B_OK;
    B_Cancela = toolbar.B_Cancela;
    B_Localiza = toolbar.B_Localiza;
    B_Tabela = toolbar.B_Tabela;
    searchLine_ = BuildSearchLine(this, 37, width);
    Panel1 = searchLine_.Panel1;
    ComboBox1 = searchLine_.ComboBox1;
    ComboBox2 = searchLine_.ComboBox2;
    Word_Search = searchLine_.Word_Search;
    RadioMaiuscula = searchLine_.RadioMaiuscula;
    RadioMinuscula = searchLine_.RadioMinuscula;
    RadioIdentico = searchLine_.RadioIdentico;
}

LookupWindow::~LookupWindow() {
    qApp->removeEventFilter(this);
    Query.AfterOpen = nullptr;
}

void LookupWindow::AttachMenus(QWidget* grid) {
    menus_ = BuildMenus(this, grid, Word_Search);
    PopupMenu1 = menus_.PopupMenu1;
    Pesquisar1 = menus_.Pesquisar1;
    OK1 = menus_.OK1;
    Cancela1 = menus_.Cancela1;
    PopupMenu2 = menus_.PopupMenu2;
    Localizar1 = menus_.Localizar1;
}

bool LookupWindow::EnterSearches(const QWidget* focused) const {
    return focused == Word_Search;
}

void LookupWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The window sees its keys before its controls while it is shown.
    qApp->installEventFilter(this);
    // A restore from minimised: the window stays where it was and its search is not run again.
    if (!event->spontaneous())
        Shown();
}

void LookupWindow::hideEvent(QHideEvent* event) {
    qApp->removeEventFilter(this);
    QDialog::hideEvent(event);
}

bool LookupWindow::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    return RouteKey(this, watched, event, menus_, widget && EnterSearches(widget) ? widget : nullptr) ||
           QDialog::eventFilter(watched, event);
}

} // namespace lookup
