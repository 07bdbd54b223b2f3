/*
 * Builds the common window that report parameter windows derive from and runs the two report
 * buttons through one guarded path. A click goes through GuardedDispatch, which settles the
 * focused edit, takes the busy flag and calls whichever handler is bound at that moment; the
 * handler may then open the modal preview. An application-wide event filter turns Enter into a
 * move to the next control or grid column. Texts come from a table that the constructor fills
 * before FormCreate applies the active language, and again when the language changes.
 */
#include "print_form5.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QShowEvent>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>

#include "module/session/data_module_library.h"
#include "platform/report/report_viewer.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/exception_routing.h"
#include "platform/ui/silent_abort.h"
#include "platform/ui/toolbar_button.h"
#include "platform/ui/window_placement.h"
#include "preview_window.h"

namespace report_windows {

namespace {

bool IsMemo(QWidget* w) {
    return qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w);
}

// Starts at the widget itself and climbs its parents, because the focus may be on an editor inside
// the table and not on the table. Null goes in and comes out as null.
QTableView* GridOf(QWidget* w) {
    for (; w; w = w->parentWidget())
        if (auto* grid = qobject_cast<QTableView*>(w))
            return grid;
    return nullptr;
}

} // namespace

TF_Print_Form5::TF_Print_Form5(QWidget* owner)
    : QDialog(owner,
              Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName("F_Print_Form5");
    setWindowTitle("Relatorio");
    // Set before the panels are made, since their geometry reads width().
    setFixedSize(481, 199);
    QFont font("MS Sans Serif", 8);
    setFont(font);

    Panel_ToolBar = new QFrame(this);
    Panel_ToolBar->setObjectName("Panel_ToolBar");
    Panel_ToolBar->setGeometry(0, 0, width(), 37);
    Panel_ToolBar->setAutoFillBackground(true);
    QPalette white = Panel_ToolBar->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel_ToolBar->setPalette(white);
    Panel_TopToolBar = new QFrame(Panel_ToolBar);
    Panel_TopToolBar->setObjectName("Panel_TopToolBar");
    Panel_TopToolBar->setGeometry(0, 0, width(), 5);
    ToolBar1 = new QWidget(Panel_ToolBar);
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setGeometry(0, 5, width(), 30);
    B_Sair = MakeButton("B_Sair", 260, "&Sair", "Fechar a janela", ui::Picture::Exit);
    B_Imprime = MakeButton("B_Imprime", 65, "&Imprime", "Imprimir o relatório", ui::Picture::Print);
    B_Visualiza =
        MakeButton("B_Visualiza", 0, "&Visualiza", "Exibir o relatório em vídeo", ui::Picture::View);
    // Made after ToolBar1 so that it is drawn over it: the toolbar covers rows 5 to 34, the line
    // covers 34 to 36, and the panel ends at 37.
    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName("Bevel_Panel");
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setGeometry(0, 34, width(), 3);
    B_Envia = MakeButton("B_Envia", 195, "&Envia", "Enviar E-mail", ui::Picture::Send);
    B_Envia->setVisible(false);
    B_Exportar = MakeButton("B_Exportar", 130, "E&xportar", "Exportar", ui::Picture::Export);
    B_Exportar->setVisible(false);
    ToolButton1 = new QWidget(ToolBar1);
    ToolButton1->setObjectName("ToolButton1");
    ToolButton1->setGeometry(325, 0, 8, 26);

    // Each key is a component's object name, a dot and the property; the bare "Caption" is the
    // window title. The texts stand in the order Portuguese, Spanish, English, and a new row must
    // keep it.
    const QList<QPair<QString, QStringList>> table = {
        {"Caption", {"Relatorio", "Reporte", "Report"}},
        {"B_Visualiza.Caption", {"&Visualiza", "&Ver", "&View"}},
        {"B_Imprime.Caption", {"&Imprime", "&Imprime", "&Print"}},
        {"B_Envia.Caption", {"&Envia", "&Envia", "&Send"}},
        {"B_Sair.Caption", {"&Sair", "&Salir", "E&xit"}},
        {"B_Visualiza.Hint",
         {"Exibir o relatório em vídeo", "Vea el informe en video", "View the report on video"}},
        {"B_Imprime.Hint", {"Imprimir o relatório", "Imprimir el informe", "Print the report"}},
        {"B_Envia.Hint", {"Enviar E-mail", "Enviar correo", "Send E-mail"}},
        {"B_Sair.Hint", {"Fechar a janela", "Cierre la ventana", "Close the window"}},
    };
    for (const auto& [key, texts] : table)
        translations_.Add(key, texts);
    if (session::DataModule_Library)
        connect(session::DataModule_Library->siLangDispatcher_Main,
                &i18n::LanguageDispatcher::ActiveLanguageChanged, this,
                [this](int language) { ApplyLanguage(language); });

    connect(B_Sair, &QToolButton::clicked, this, ui::Guarded(this, [this] { B_SairClick(B_Sair); }));
    // The window sees keys before its controls.
    qApp->installEventFilter(this);
    FormCreate();
}

TF_Print_Form5::~TF_Print_Form5() {
    // Taken out before the child widgets are destroyed, so that events sent during the teardown do
    // not come back into this filter.
    qApp->removeEventFilter(this);
}

QToolButton* TF_Print_Form5::MakeButton(const char* name, int left, const QString& caption,
                                        const QString& hint, ui::Picture picture) {
    QToolButton* b = ui::ToolbarButton(ToolBar1, name, left, caption, picture);
    b->setToolTip(hint);
    return b;
}

void TF_Print_Form5::FormCreate() {
    QCoreApplication::processEvents();
    // The lambdas call virtual methods at click time, when the derived window is fully built, so
    // its overrides run although the binding is made in the base constructor.
    EventoVisualizaFilho = [this](QObject* sender) { B_VisualizaClick(sender); };
    EventoImprimeFilho = [this](QObject* sender) { B_ImprimeClick(sender); };
    // The handlers are looked up at click time, so a derived window's rebinding counts.
    connect(B_Visualiza, &QToolButton::clicked, this,
            ui::Guarded(this, [this] { GuardedDispatch(B_Visualiza, EventoVisualizaFilho); }));
    connect(B_Imprime, &QToolButton::clicked, this,
            ui::Guarded(this, [this] { GuardedDispatch(B_Imprime, EventoImprimeFilho); }));
    botaoClicado_ = false;
    if (session::DataModule_Library)
        ApplyLanguage(session::DataModule_Library->siLangDispatcher_Main->ActiveLanguage());
}

// Runs one report handler at a time. Both refusals come before the try block, so a click refused
// during a run leaves the flag of that run set.
void TF_Print_Form5::GuardedDispatch(QObject* sender, const std::function<void(QObject*)>& handler) {
    // A pending edit commits (and validates) before the report reads the controls: a date that is not a
    // date is refused there, and the run does not start.
    if (QWidget* focused = focusWidget()) {
        if (auto* date = qobject_cast<ui::DateEdit*>(focused); date && !date->Validate())
            ui::Abort();
        // Losing the focus makes the control finish its edit before the handler reads its value.
        focused->clearFocus();
    }
    if (botaoClicado_)
        ui::Abort();
    botaoClicado_ = true;
    // The run may end with this window gone (the module freed it from inside a nested loop).
    QPointer<TF_Print_Form5> self(this);
    try {
        if (handler)
            handler(sender);
    } catch (...) {
        if (self)
            botaoClicado_ = false;
        // Passed on after the flag is released, so the guard around the click still deals with the
        // error and the buttons work again.
        throw;
    }
    if (self)
        botaoClicado_ = false;
}

void TF_Print_Form5::showEvent(QShowEvent* event) {
    if (!event->spontaneous() && !centred_) {
        // Centred on the screen it opens on, once: a window the user moved stays where it was put.
        centred_ = true;
        ui::CentreOnScreen(*this);
    }
    QDialog::showEvent(event);
    // A minimised window the user restores is shown again by the window system: its statements ran when
    // it opened, and may not run now (a run's worker may hold the connection; the user's choices stay).
    if (event->spontaneous())
        return;
    // Runs at each showing made by the program, not just the first; only the centring is limited
    // to once.
    ui::RunGuarded(this, [this] { FormShow(); });
}

void TF_Print_Form5::FormShow() {}
void TF_Print_Form5::B_VisualizaClick(QObject*) {}
void TF_Print_Form5::B_ImprimeClick(QObject*) {}
void TF_Print_Form5::B_SairClick(QObject*) {
    close();
}
void TF_Print_Form5::ToolButton6Click(QObject*) {
    close();
}

// Created on first use and then kept, so choices made in the print dialog still hold for later
// uses by the same window.
QPrinter& TF_Print_Form5::Printer() {
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

void TF_Print_Form5::B_ConfiguraClick(QObject*) {
    QPrintDialog PrintDialog1(&Printer(), this);
    PrintDialog1.setOption(QAbstractPrintDialog::PrintPageRange, true);
    PrintDialog1.exec();
}

void TF_Print_Form5::Preview(QObject*, report::Report& report) {
    // A child of this window: when the window or the module goes away while the preview runs, the
    // preview goes with it, and this frame must not free it a second time.
    QPointer<TF_Preview> window = new TF_Preview(this);
    F_Preview = window;
    // Remembered apart from F_Preview, so ClosePreview frees just the preview this window opened
    // even if the global has since moved to another one.
    preview_ = window.data();
    // The preview is the connection's context object, so the connection ends with it.
    connect(window->ppViewer1, &report::ReportViewer::drillRequested, window,
            [this, window](const report::DrillPoint& point) {
                ui::RunGuarded(window, [&] { PreviewFigureOpened(window, point); });
            });
    window->Execute(report);
    // The pointer has become null if the preview was destroyed during Execute, and deleting null
    // does nothing.
    delete window.data();
}

void TF_Print_Form5::PreviewFigureOpened(QWidget*, const report::DrillPoint&) {}

void TF_Print_Form5::ClosePreview() {
    delete preview_.data();
}

// True tells eventFilter to swallow the key; false lets the control handle it as usual.
bool TF_Print_Form5::FormKeyPress(QObject*, int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    QWidget* focused = focusWidget();
    if (QTableView* grid = GridOf(focused)) {
        QModelIndex current = grid->currentIndex();
        int columns = grid->model() ? grid->model()->columnCount() : 0;
        if (columns > 0) {
            // Wraps within the same row: with 5 columns, column 2 goes to 3 and column 4 goes back
            // to 0. With no current cell the column is -1, which gives 0, and the row below falls
            // back to 0.
            int next = current.column() + 1 >= columns ? 0 : current.column() + 1;
            grid->setCurrentIndex(grid->model()->index(current.isValid() ? current.row() : 0, next));
        }
        // Consumed even when the grid has no columns, so Enter does not leave a grid.
        return true;
    }
    // A memo needs Enter for its line breaks.
    if (IsMemo(focused))
        return false;
    focusNextChild();
    return true;
}

bool TF_Print_Form5::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // The filter sees the events of the whole application, so keys for other windows, the
        // preview included, are let through. Keys addressed to the dialog itself keep QDialog's
        // own handling.
        if (widget && widget->window() == this && widget != this) {
            auto* key = static_cast<QKeyEvent*>(event);
            bool consumed = false;
            ui::RunGuarded(this, [&] { consumed = FormKeyPress(this, key->key()); });
            if (consumed)
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TF_Print_Form5::ApplyLanguage(int language) {
    setWindowTitle(translations_.Text("Caption", language));
    // B_Exportar has no rows in the table, so it is left out and keeps the texts given by the
    // constructor.
    for (QToolButton* b : {B_Visualiza, B_Imprime, B_Envia, B_Sair}) {
        QString name = b->objectName();
        b->setText(translations_.Text(name + ".Caption", language));
        b->setToolTip(translations_.Text(name + ".Hint", language));
    }
    const QStringList keys = translations_.Keys();
    // Handles the keys added by derived windows. For example, "Label1.Caption" has its dot at 6,
    // which gives the component "Label1", whose text is then set.
    for (const QString& key : keys) {
        int dot = key.indexOf('.');
        if (dot < 0)
            continue;
        QString component = key.left(dot);
        // Names starting with B_ belong to the loop above; a derived window's own B_ key is not
        // applied here.
        if (component.startsWith("B_"))
            continue;
        // Found by object name, so a key takes effect only if the widget's object name matches it
        // exactly.
        if (QWidget* w = findChild<QWidget*>(component)) {
            QString text = translations_.Text(key, language);
            if (key.endsWith(".Caption"))
                w->setProperty("text", text);
            else if (key.endsWith(".Hint"))
                w->setToolTip(text);
        }
    }
}

} // namespace report_windows
