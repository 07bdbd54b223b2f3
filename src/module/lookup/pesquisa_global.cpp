/*
 * Runs a modal lookup over a statement the caller has put in Query, and hands back one column of
 * the confirmed row. Open blocks in exec(); showing the window schedules FormShow, which binds the
 * first pattern and opens the query. A search binds a new pattern and opens it again, while a
 * title click replaces the statement with a reordered one. An error raised while showing is kept
 * in showFailure_ until Open can throw it to the caller. Keys are handled by an event filter on
 * the whole application, installed only while the window is visible.
 */
#include "pesquisa_global.h"

#include <algorithm>
#include <initializer_list>

#include <QApplication>
#include <QDateTime>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include <stdexcept>

#include "lookup_parts.h"
#include "ordena_grid.h"
#include "platform/db/error.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/exception_routing.h"
#include "platform/ui/message_dialogs.h"
#include "platform/ui/silent_abort.h"

namespace lookup {

QPointer<TF_PesquisaGlobal> F_PesquisaGlobal;

namespace {

// The buttons exclude each other because they share one parent, so all modes must be built on the
// same panel. The width of 100 is a minimum that the constructor may enlarge.
QRadioButton* Mode(QWidget* parent, const char* name, const QString& caption, const QString& hint, int left) {
    auto* r = new QRadioButton(caption, parent);
    r->setObjectName(name);
    r->setToolTip(hint);
    r->setGeometry(left, 6, 100, 17);
    return r;
}

} // namespace

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), Query("Data_Base") {
    setObjectName("F_PesquisaGlobal");
    // Read through the caller's connection as the grid shows the rows: a caller may look up what its own
    // open transaction has just written, and a search over a large table holds no more than a window.
    Query.SetReading(db::Query::Reading::AsNeeded);
    setWindowTitle("Pesquisa ");
    resize(426, 336);
    const LookupToolbar toolbar = BuildToolbar(this, 426);
    Panel_ToolBar = toolbar.Panel_ToolBar;
    B_OK = toolbar.B_OK;
    B_Cancela = toolbar.B_Cancela;
    B_Tabela = toolbar.B_Tabela;
    toolbar.B_Localiza->setVisible(false); // this generation searches from its panel

    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setGeometry(0, 37, 426, 62);
    Label1 = new QLabel("Modo de Pesquisa:", Panel1);
    Label1->setObjectName("Label1");
    Label1->setGeometry(5, 6, 100, 17);
    RadioButton1 = Mode(Panel1, "RadioButton1", "Conteúdo",
                        "Considera o conteúdo do campo para executar a pesquisa", 105);
    RadioButton1->setChecked(true);
    RadioButton2 = Mode(Panel1, "RadioButton2", "Iniciado por",
                        "Considera o início do campo para executar a pesquisa", 210);
    RadioButton3 = Mode(Panel1, "RadioButton3", "Finalizado por",
                        "Considera o final do campo para executar a pesquisa", 315);
    // The designed places at 96 dpi; where this platform's font needs more, each text gets its width
    // and the next control moves along (the last one ends at the panel's edge at most).
    int right = 0;
    // If Label1 needs 130 pixels, it keeps its left of 5 and ends at 134, so RadioButton1 moves
    // from its designed 105 to 136.
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, RadioButton1, RadioButton2, RadioButton3}) {
        const int left = std::max(w->x(), right + 2);
        const int width = std::max(w->width(), w->sizeHint().width());
        w->setGeometry(left, w->y(), std::min(width, 426 - left), w->height());
        right = w->geometry().right();
    }
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName("Word_Search");
    Word_Search->setGeometry(5, 32, 310, 22);
    B_Pesquisa = new QToolButton(Panel1);
    B_Pesquisa->setObjectName("B_Pesquisa");
    B_Pesquisa->setText("&Pesquisar");
    B_Pesquisa->setAutoRaise(true);
    B_Pesquisa->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    B_Pesquisa->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    B_Pesquisa->setGeometry(320, 30, 100, 26);

    DBGrid1 = new ui::DataGrid(this);
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->setGeometry(0, 99, 426, 336 - 99);
    DBGrid1->SetQuery(&Query);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    Pesquisar1 = MenuCommand(PopupMenu1, "Pesquisar1", "&Pesquisar", Qt::Key_F3);
    PopupMenu1->addSeparator();
    OK1 = MenuCommand(PopupMenu1, "OK1", "OK", Qt::Key_Return);
    Cancela1 = MenuCommand(PopupMenu1, "Cancela1", "Cancela", Qt::Key_Escape);
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName("PopupMenu2");
    Pesquisar2 = MenuCommand(PopupMenu2, "Pesquisar2", "&Localizar", Qt::Key_Return);
    UseContextMenu(this, DBGrid1, PopupMenu1);
    UseContextMenu(this, Panel1, PopupMenu2);

    // Exceptions must not pass through Qt's signal dispatch, so each handler connected below runs
    // inside ui::Guarded.
    auto guarded = [this](auto handler) {
        return ui::Guarded(this, [this, handler] { (this->*handler)(); });
    };
    connect(B_OK, &QToolButton::clicked, this, guarded(&TF_PesquisaGlobal::B_OKClick));
    connect(B_Cancela, &QToolButton::clicked, this, guarded(&TF_PesquisaGlobal::B_CancelaClick));
    connect(B_Pesquisa, &QToolButton::clicked, this, guarded(&TF_PesquisaGlobal::B_PesquisaClick));
    connect(Pesquisar1, &QAction::triggered, this, guarded(&TF_PesquisaGlobal::B_PesquisaClick));
    connect(Pesquisar2, &QAction::triggered, this, guarded(&TF_PesquisaGlobal::Pesquisar2Click));
    connect(OK1, &QAction::triggered, this, guarded(&TF_PesquisaGlobal::B_OKClick));
    connect(Cancela1, &QAction::triggered, this, guarded(&TF_PesquisaGlobal::B_CancelaClick));
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, guarded(&TF_PesquisaGlobal::B_OKClick));
    // This signal carries the column, which the argument-less wrapper above cannot pass on, so the
    // guard is applied inside the lambda.
    connect(DBGrid1, &ui::DataGrid::TitleClicked, this,
            [this](int column) { ui::RunGuarded(this, [this, column] { DBGrid1TitleClick(column); }); });
    // Opening the query refreshes the grid from here, so FormShow and B_PesquisaClick call no
    // Reload of their own when the open succeeds.
    Query.AfterOpen = [this](db::Query&) { DBGrid1->Reload(); };
}

// The window can be destroyed while still visible, and then hideEvent of this class does not run,
// so the filter is removed here too. AfterOpen is cleared because its lambda holds this.
TF_PesquisaGlobal::~TF_PesquisaGlobal() {
    qApp->removeEventFilter(this);
    Query.AfterOpen = nullptr;
}

// For the text " ANA " the modes give "%ANA%", "ANA%" and "%ANA". An empty text gives "%%" in the
// first mode and "%" in the other two.
QString TF_PesquisaGlobal::Pattern(const QString& text) const {
    const QString t = UpperAscii(text).trimmed();
    if (RadioButton2->isChecked())
        return t + "%";
    if (RadioButton3->isChecked())
        return "%" + t;
    return "%" + t + "%";
}

QVariant TF_PesquisaGlobal::Open() {
    // A failure kept from an earlier showing must not be thrown for this one.
    showFailure_.reset();
    QPointer<TF_PesquisaGlobal> self(this);
    const int closed = exec();
    // The module went away (LibExit) while the dialog was open, and the dialog with it: as a cancel,
    // touching nothing of it.
    if (!self)
        return {};
    // The error was caught inside a timer callback and is thrown again here, on the caller's
    // stack. Only its text survives, so it arrives as db::Error whatever its first type was.
    if (showFailure_) {
        Query.Close();
        throw db::Error(*showFailure_);
    }
    QVariant result;
    if (closed == QDialog::Accepted) {
        // ResultField counts from 1 but the message counts from 0: asking for column 5 of a
        // four-column row reports index 4.
        if (ResultField < 1 || ResultField > static_cast<int>(Query.FieldCount()))
            throw std::out_of_range("List index out of bounds (" + std::to_string(ResultField - 1) + ")");
        QVariantList values;
        // The whole row is copied while the query is still open, because GetResults is answered
        // from this copy after the close.
        for (std::size_t i = 0; i < Query.FieldCount(); ++i) {
            const db::Value& v = Query.ValueAt(i);
            switch (v.Type()) {
            case db::FieldType::Unknown:
                values << QVariant();
                break;
            case db::FieldType::Integer:
                values << QVariant::fromValue(static_cast<qlonglong>(v.AsInteger()));
                break;
            case db::FieldType::Float:
                values << v.AsFloat();
                break;
            // Dates and the remaining types are handed over as text.
            default:
                values << QString::fromStdString(v.AsString());
            }
        }
        // Replaced only after OK, so a cancel leaves the previously confirmed row for GetResults.
        Results = values;
        result = Results.at(ResultField - 1);
    }
    Query.Close();
    DBGrid1->Reload();
    return result;
}

// The statement and both settings must be in place before Open, since FormShow reads them once the
// dialog is up. After an error the result stays an invalid variant, the same as for a cancel.
QVariant TF_PesquisaGlobal::OpenFromHost(const QString& sql, int resultField, bool wordSearch) {
    QVariant result;
    ui::RunGuarded(this, [&] {
        Query.SetSQL(sql.toStdString());
        ResultField = resultField;
        WordSearch = wordSearch;
        result = Open();
    });
    return result;
}

// Before the first OK the list is empty, so even index 1 throws.
QVariant TF_PesquisaGlobal::GetResults(int index) const {
    if (index < 1 || index > Results.size())
        throw std::out_of_range("List index out of bounds (" + std::to_string(index - 1) + ")");
    return Results.at(index - 1);
}

// Runs at each showing. The search text is cleared, but the match mode stays as the user last left
// it.
void TF_PesquisaGlobal::FormShow() {
    Pesquisar1->setEnabled(WordSearch);
    Word_Search->clear();
    if (WordSearch) {
        Panel1->setVisible(true);
        Word_Search->setFocus(Qt::OtherFocusReason);
        // The parameter needs a value before the first open: the empty text gives "%%" while
        // "Conteúdo" is selected. Without WordSearch it is not touched here.
        Query.ParamByName("WordSearch").SetAsString(Pattern({}).toStdString());
    } else {
        Panel1->setVisible(false);
        DBGrid1->setFocus(Qt::OtherFocusReason);
    }
    Query.Close();
    Query.Open();
}

void TF_PesquisaGlobal::B_PesquisaClick() {
    Query.ParamByName("WordSearch").SetAsString(Pattern(Word_Search->text()).toStdString());
    Query.Close();
    try {
        Query.Open();
    } catch (...) {
        // The earlier rows went with the Close above, so the grid is reloaded before the error
        // goes on to the guard.
        DBGrid1->Reload();
        throw;
    }
}

// When the search throws, the focus call is skipped and the user stays on the panel to correct the
// text.
void TF_PesquisaGlobal::Pesquisar2Click() {
    B_PesquisaClick();
    DBGrid1->setFocus();
}

// Only ends exec(). Open reads the current row afterwards, so the query must not be closed here.
void TF_PesquisaGlobal::B_OKClick() {
    done(QDialog::Accepted);
}

void TF_PesquisaGlobal::B_CancelaClick() {
    done(QDialog::Rejected);
}

void TF_PesquisaGlobal::DBGrid1TitleClick(int column) {
    OrdenaGrid(*DBGrid1, column);
}

void TF_PesquisaGlobal::OrdenaGrid(ui::DataGrid& grid, int column) {
    db::Query* query = grid.Query();
    if (!query)
        return;
    std::string text;
    // OrdenaGridText works on one text, so the lines are joined for it, and its answer goes back
    // to the query as a single line.
    for (const std::string& line : query->SQL())
        text += line + "\r\n";
    try {
        // Until the rows in the new order are there, the grid keeps those it shows: a cancel or a failed
        // statement leaves it as it was.
        OpenOrdered(this, *query,
                    std::vector<std::string>{OrdenaGridText(text, grid.FieldName(column).toStdString())});
    } catch (const ui::SilentAbort&) {
        // Must come before the general handler, or an abort could be reported to the user as a
        // filter error.
        throw;
    } catch (const std::exception&) {
        // The user sees this one message whatever the cause was; the abort then ends the click
        // without a second one.
        ui::MessageDlg("Erro no filtro!", ui::MessageType::Error, QMessageBox::Ok);
        ui::Abort();
    }
}

void TF_PesquisaGlobal::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Key events go to whichever child has the focus, so the filter sits on the application.
    // Installing it again after a restore does not double it, as Qt keeps one entry per filter
    // object.
    qApp->installEventFilter(this);
    // A restore from minimised: the window stays where it was and its search is not run again.
    if (event->spontaneous())
        return;
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    // Showing opens the statement; its failure is the caller's, through Open.
    QTimer::singleShot(0, this, [this] {
        // The timer fires once exec() is running its event loop, so done() has a loop to end. An
        // exception could not reach Open through that loop, which is why its text is stored
        // instead.
        try {
            FormShow();
        } catch (const std::exception& e) {
            showFailure_ = e.what();
            done(QDialog::Rejected);
        }
    });
}

// A hidden window must stop seeing the keys of the rest of the application.
void TF_PesquisaGlobal::hideEvent(QHideEvent* event) {
    qApp->removeEventFilter(this);
    QDialog::hideEvent(event);
}

// Enter on the search panel searches; in the grid Enter confirms, Esc cancels and F3 searches; the
// window has no menu of its own, so elsewhere these keys do nothing.
bool TF_PesquisaGlobal::eventFilter(QObject* watched, QEvent* event) {
    // While a popup menu is open, Enter and Esc belong to it.
    if (event->type() != QEvent::KeyPress || QApplication::activePopupWidget())
        return QDialog::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // The filter sees events for objects of all windows; those of a message box or another dialog
    // pass through unchanged.
    if (!widget || widget->window() != this)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!enter && key != Qt::Key_Escape && key != Qt::Key_F3)
        return QDialog::eventFilter(watched, event);
    QAction* command = nullptr;
    // Esc and F3 on the panel find no command, yet they are still consumed below.
    if (Panel1->isAncestorOf(widget))
        command = enter ? Pesquisar2 : nullptr;
    else if (widget == DBGrid1 || DBGrid1->isAncestorOf(widget))
        command = enter ? OK1 : key == Qt::Key_Escape ? Cancela1 : Pesquisar1;
    // Pesquisar1 is disabled when WordSearch is off, so F3 in the grid then has no effect.
    if (command && command->isEnabled())
        command->trigger();
    // Consumed even without a command; otherwise QDialog would handle the key itself and close the
    // window on Esc.
    return true;
}

} // namespace lookup
