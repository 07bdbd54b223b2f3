#include "lookup_parts.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>

#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/row_window.h"
#include "platform/db/session.h"
#include "platform/ui/fit_to_text.h"
#include "platform/ui/progress_run.h"
#include "platform/ui/silent_abort.h"
#include "platform/ui/toolbar_button.h"

namespace lookup {

namespace {

QRadioButton* Radio(QWidget* parent, const char* name, const QString& caption, int left, int top) {
    auto* r = new QRadioButton(caption, parent);
    r->setObjectName(name);
    r->setGeometry(left, top, 95, 17);
    return r;
}

} // namespace

// The sizes are the designed ones at 96 dpi; where this platform's font needs more, the font decides: the
// operator list shows its longest operator whole, the case options their captions, and the search box
// takes what is left between them.
void FitSearchLine(SearchLine& s, int width) {
    const int operators = ui::ComboBoxWidthForItems(*s.ComboBox2, 81);
    s.ComboBox2->setGeometry(155, s.ComboBox2->y(), operators, 22);
    // The three options share one width, that of the widest caption and at least 95, so they stay
    // in one column.
    int radioWidth = 95;
    for (QRadioButton* r : {s.RadioMaiuscula, s.RadioMinuscula, s.RadioIdentico})
        radioWidth = std::max(radioWidth, r->sizeHint().width());
    // As far from the right edge as the lists are from the left one.
    const int radios = width - radioWidth - 5;
    for (QRadioButton* r : {s.RadioMaiuscula, s.RadioMinuscula, s.RadioIdentico})
        r->setGeometry(radios, r->y(), radioWidth, 17);
    // QRect::right() is left + width - 1. With a list 81 wide it is 235, so the box starts at 241.
    // For a width of 500 and options 95 wide, radios is 400 and the box gets 400 - 5 - 241 = 154.
    // The floor of 60 keeps it usable in a narrow window, where it may then run under the options.
    const int searchLeft = s.ComboBox2->geometry().right() + 6;
    s.Word_Search->setGeometry(searchLeft, s.Word_Search->y(), std::max(60, radios - 5 - searchLeft), 22);
}

void StretchToolbar(QFrame* panel, int width) {
    panel->setFixedWidth(width);
    // Direct children are the button strip and the bevel. The buttons sit one level deeper, inside
    // the strip, and keep their own widths.
    for (QWidget* part : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        part->resize(width, part->height());
}

QAction* MenuCommand(QMenu* menu, const char* name, const QString& caption, int key) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    // Shown in the menu; the window routes the key itself (CommandForKey), so no shortcut competes.
    a->setShortcut(key);
    // Qt can hide shortcuts in context menus, depending on platform and style; this asks for the
    // key text explicitly.
    a->setShortcutVisibleInContextMenu(true);
    return a;
}

// The connection ends with `owner` or `widget`, whichever goes first. The lambda holds `menu` as a
// bare pointer, so the menu has to live as long as the connection; BuildMenus ensures this by
// making the window the parent of both menus.
void UseContextMenu(QWidget* owner, QWidget* widget, QMenu* menu) {
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(widget, &QWidget::customContextMenuRequested, owner,
                     [widget, menu](const QPoint& at) { menu->exec(widget->mapToGlobal(at)); });
}

LookupToolbar BuildToolbar(QWidget* window, int width) {
    LookupToolbar t{};
    t.Panel_ToolBar = new QFrame(window);
    t.Panel_ToolBar->setObjectName("Panel_ToolBar");
    t.Panel_ToolBar->setGeometry(0, 0, width, 37);
    // Without this the frame would not paint the white set in its palette.
    t.Panel_ToolBar->setAutoFillBackground(true);
    QPalette white = t.Panel_ToolBar->palette();
    white.setColor(QPalette::Window, Qt::white);
    t.Panel_ToolBar->setPalette(white);
    auto* strip = new QWidget(t.Panel_ToolBar);
    strip->setGeometry(0, 5, width, 30);
    t.B_OK = ui::ToolbarButton(strip, "B_OK", 0, "&OK", ui::Picture::Ok);
    t.B_Cancela = ui::ToolbarButton(strip, "B_Cancela", 65, "&Cancela", ui::Picture::Cancel);
    t.B_Localiza = ui::ToolbarButton(strip, "B_Localiza", 130, "&Localizar", ui::Picture::Search);
    t.B_Localiza->setToolTip("Localiza um registro");
    t.B_Localiza->setEnabled(false);
    t.B_Tabela = ui::ToolbarButton(strip, "B_Tabela", 195, "&Tabela", ui::Picture::Table);
    t.B_Tabela->setVisible(false);
    // Side by side, each as wide as its caption needs at this font.
    ui::RowOfControls({t.B_OK, t.B_Cancela, t.B_Localiza, t.B_Tabela}, 0, 65, 0);
    auto* bevel = new QFrame(t.Panel_ToolBar);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setGeometry(0, 34, width, 3);
    return t;
}

SearchLine BuildSearchLine(QWidget* window, int top, int width) {
    SearchLine s{};
    s.Panel1 = new QFrame(window);
    s.Panel1->setObjectName("Panel1");
    s.Panel1->setGeometry(0, top, width, 54);
    s.ComboBox1 = new QComboBox(s.Panel1);
    s.ComboBox1->setObjectName("ComboBox1");
    s.ComboBox1->setGeometry(5, 16, 145, 22);
    s.ComboBox2 = new QComboBox(s.Panel1);
    s.ComboBox2->setObjectName("ComboBox2");
    s.ComboBox2->setGeometry(155, 16, 81, 22);
    for (const char* op : kOperators)
        s.ComboBox2->addItem(op);
    s.Word_Search = new QLineEdit(s.Panel1);
    s.Word_Search->setObjectName("Word_Search");
    s.Word_Search->setGeometry(241, 16, 196, 22);
    const int radios = width - 98;
    s.RadioMaiuscula = Radio(s.Panel1, "RadioMaiuscula", "&Maiúsculas", radios, 2);
    // Radio buttons with the same parent exclude one another, so checking one here means Option()
    // starts from a definite choice.
    s.RadioMaiuscula->setChecked(true);
    s.RadioMinuscula = Radio(s.Panel1, "RadioMinuscula", "Mi&núsculas", radios, 19);
    s.RadioIdentico = Radio(s.Panel1, "RadioIdentico", "&Idêntico", radios, 36);
    QWidget::setTabOrder(s.ComboBox1, s.ComboBox2);
    QWidget::setTabOrder(s.ComboBox2, s.Word_Search);
    QWidget::setTabOrder(s.Word_Search, s.RadioMaiuscula);
    QWidget::setTabOrder(s.RadioMaiuscula, s.RadioMinuscula);
    QWidget::setTabOrder(s.RadioMinuscula, s.RadioIdentico);
    // Comes last because it measures the operator items and the captions, which must already be in
    // place.
    FitSearchLine(s, width);
    return s;
}

CaseOption SearchLine::Option() const {
    return RadioMaiuscula->isChecked()   ? CaseOption::Upper
           : RadioMinuscula->isChecked() ? CaseOption::Lower
                                         : CaseOption::AsTyped;
}

LookupMenus BuildMenus(QWidget* window, QWidget* grid, QWidget* searchBox) {
    LookupMenus m{};
    m.PopupMenu1 = new QMenu(window);
    m.PopupMenu1->setObjectName("PopupMenu1");
    m.Pesquisar1 = MenuCommand(m.PopupMenu1, "Pesquisar1", "&Localizar", Qt::Key_F3);
    m.PopupMenu1->addSeparator();
    m.OK1 = MenuCommand(m.PopupMenu1, "OK1", "OK", Qt::Key_Return);
    m.Cancela1 = MenuCommand(m.PopupMenu1, "Cancela1", "Cancela", Qt::Key_Escape);
    m.PopupMenu2 = new QMenu(window);
    m.PopupMenu2->setObjectName("PopupMenu2");
    m.Localizar1 = MenuCommand(m.PopupMenu2, "Localizar1", "Localizar", Qt::Key_Return);
    UseContextMenu(window, window, m.PopupMenu1);
    // A dialog without a grid passes null; the window's own menu is still attached.
    if (grid)
        UseContextMenu(window, grid, m.PopupMenu1);
    // The custom policy replaces the line edit's standard editing menu.
    UseContextMenu(window, searchBox, m.PopupMenu2);
    return m;
}

QAction* CommandForKey(const LookupMenus& menus, const QWidget* focused, const QWidget* searchBox, int key,
                       int modifiers) {
    // The keypad's Enter arrives with KeypadModifier, so that one and Shift are let through. With
    // Ctrl or Alt held, as in Ctrl+Enter, the key is left to the focused control.
    if (modifiers & ~(Qt::KeypadModifier | Qt::ShiftModifier))
        return nullptr;
    QAction* action = nullptr;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // `searchBox` may be null, as LookupWindow passes it when Enter should not search; a real
        // focused widget then never matches and Enter confirms.
        action = focused == searchBox ? menus.Localizar1 : menus.OK1;
        break;
    case Qt::Key_Escape:
        action = menus.Cancela1;
        break;
    case Qt::Key_F3:
        action = menus.Pesquisar1;
        break;
    default:
        return nullptr;
    }
    return action->isEnabled() ? action : nullptr;
}

bool SingleRowPicked(db::Query& query) {
    if (query.IsEmpty())
        return false;
    // At most two rows are read: one row picks it, two or more leave the user to choose.
    query.First();
    // One step past the first row tells one row from several without counting: with one row Eof is
    // reached, with two it is not. The query then goes back to its first row in both cases.
    query.Next();
    const bool more = !query.Eof();
    query.First();
    if (more)
        ui::Abort();
    return true;
}

WaitCursor::WaitCursor() {
    // Qt keeps override cursors on a stack, so nested instances are fine as long as each push has
    // its pop; the deleted copy operations keep that pairing.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor() {
    QApplication::restoreOverrideCursor();
}

db::SqlDialect DialectOf(const db::Query& query) {
    db::Database* database = db::Session::Default().FindDatabase(query.DatabaseName());
    if (!database)
        throw db::Error("Database alias '" + query.DatabaseName() + "' not found");
    return database->GetConnection().Dialect();
}

void OpenOrdered(QWidget* owner, db::Query& query, std::vector<std::string> lines) {
    db::Database* database = db::Session::Default().FindDatabase(query.DatabaseName());
    if (!database)
        throw db::Error("Database alias '" + query.DatabaseName() + "' not found");
    db::Connection& connection = database->GetConnection();
    // The new statement's text and values, as the query will hold them.
    db::Query next(query.DatabaseName());
    // `lines` is copied here because it is needed again, and moved, once the rows have arrived.
    next.SetSQL(lines);
    // Values are matched by name: a parameter missing from the new statement is dropped, and one
    // new to it gets no value here.
    for (db::Param& p : query.Params())
        if (db::Param* same = next.FindParam(p.Name()))
            same->SetValue(p.GetValue());
    const std::string text = next.Text();
    const std::vector<db::Value> values = next.ParamValues();

    ui::ProgressRun::Settings settings;
    // A hidden or absent owner leaves the settings at their defaults, with no owner or title.
    if (owner && owner->isVisible()) {
        settings.owner = owner;
        settings.title = owner->windowTitle();
    }
    ui::ProgressRun progress(std::move(settings));
    progress.SetStep("Ordenando os registros");
    std::unique_ptr<db::RowWindow> rows;
    progress.AddConnection(connection);
    progress.Await([&] {
        rows = std::make_unique<db::RowWindow>(connection, text, values);
        // Counting inside the awaited step keeps that wait under the progress window instead of at
        // the grid's first paint.
        rows->Count();
    });
    progress.ForgetConnections();
    progress.Finish();

    // First change to the caller's query; an exception before this point leaves it untouched. Text
    // and values are set to match the rows already read, which OpenWith then takes over.
    query.SetSQL(std::move(lines));
    for (db::Param& p : next.Params())
        if (db::Param* same = query.FindParam(p.Name()))
            same->SetValue(p.GetValue());
    query.OpenWith(std::move(rows));
}

bool RouteKey(QWidget* window, QObject* watched, QEvent* event, const LookupMenus& menus,
              const QWidget* searchBox) {
    // While a popup is open, its own Enter and Esc handling must get the keys.
    if (event->type() != QEvent::KeyPress || QApplication::activePopupWidget())
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // The application-wide filter also sees other windows' keys, and Qt delivers a key to the
    // native window object before the widget. That object is not a QWidget, so the cast drops it
    // and the command does not run twice.
    if (!widget || widget->window() != window)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    QAction* command = CommandForKey(menus, widget, searchBox, key->key(), key->modifiers());
    if (!command)
        return false;
    command->trigger();
    // True consumes the key, so neither the control nor QDialog's own Enter and Esc handling acts
    // on it as well.
    return true;
}

// Leaves accented letters as they are and does not depend on the locale: "rowid" becomes "ROWID",
// while "ç" stays "ç".
QString UpperAscii(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c >= QChar('a') && c <= QChar('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return out;
}

} // namespace lookup
