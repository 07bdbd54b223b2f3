#include "single_form5.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>

#include "platform/ui/data_grid.h"
#include "platform/ui/exception_routing.h"
#include "platform/ui/query_slot_view.h"
#include "platform/ui/toolbar_button.h"

namespace forms {

namespace {

bool IsMemo(const QWidget* w) {
    return qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w);
}

// The grid of the grid pack, or a control inside it (its viewport, an editor).
bool InSlotView(const QWidget* w) {
    for (; w; w = w->parentWidget())
        if (qobject_cast<const ui::QuerySlotView*>(w))
            return true;
    return false;
}

} // namespace

TF_Single_Form5::TF_Single_Form5(QWidget* owner) : TF_Single_Form5(owner, DeferCreate{}) {
    ui::RunGuarded(this, [this] { FormCreate(this); });
}

TF_Single_Form5::TF_Single_Form5(QWidget* owner, DeferCreate) : TF_Global_Form5(owner) {
    Build();
}

void TF_Single_Form5::Build() {
    setObjectName("F_Single_Form5");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // Sizeable from here on.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setSizeGripEnabled(false);
    resize(398, 210);
    QPalette look = palette();
    look.setColor(QPalette::WindowText, Qt::black);
    setPalette(look);

    B_Sair = ui::ToolbarButton(ToolBar1, "B_Sair", 1, "&Sair", ui::Picture::Exit);
    B_Sair->setToolTip("Fechar a tela");

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName("PopupMenu3");
    Sair1 = PopupMenu3->addAction("&Sair");
    Sair1->setObjectName("Sair1");
    Sair1->setShortcut(Qt::Key_Escape);
    Sair1->setShortcutVisibleInContextMenu(true);
    // The key is routed by the window itself (keyPressEvent), so no shortcut competes with a control's.
    Sair1->setShortcutContext(Qt::WidgetShortcut);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu3->exec(mapToGlobal(at)); });

    // Looked up at click time: a derived window's override counts, and a window that rebinds the button
    // disconnects this one.
    connect(B_Sair, &QToolButton::clicked, this, ui::Guarded(this, [this] { B_SairClick(B_Sair); }));
    connect(Sair1, &QAction::triggered, this, ui::Guarded(this, [this] { Sair1Click(Sair1); }));
    // The window sees keys before its controls.
    qApp->installEventFilter(this);
}

TF_Single_Form5::~TF_Single_Form5() {
    qApp->removeEventFilter(this);
    ui::RunGuarded(this, [this] { TF_Single_Form5::FormDestroy(this); });
}

void TF_Single_Form5::FormCreate(QObject*) {
    // Lets the window's pending messages (its first layout and paint) run before the derived window's
    // own creation work.
    QCoreApplication::processEvents();
}

void TF_Single_Form5::FormShow(QObject*) {}
void TF_Single_Form5::FormDestroy(QObject*) {}

void TF_Single_Form5::B_SairClick(QObject*) {
    close();
}

void TF_Single_Form5::Sair1Click(QObject*) {
    B_Sair->click();
}

bool TF_Single_Form5::FormKeyPress(QObject*, int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    QWidget* focused = focusWidget();
    if (auto* grid = qobject_cast<ui::DataGrid*>(focused)) {
        const int columns = grid->model() ? grid->model()->columnCount() : 0;
        if (columns > 0) {
            const QModelIndex current = grid->currentIndex();
            const int next = current.column() + 1 >= columns ? 0 : current.column() + 1;
            grid->setCurrentIndex(grid->model()->index(current.isValid() ? current.row() : 0, next));
        }
        return false; // the grid still gets the key
    }
    if (IsMemo(focused) || InSlotView(focused))
        return false;
    focusNextChild();
    return true;
}

void TF_Single_Form5::showEvent(QShowEvent* event) {
    TF_Global_Form5::showEvent(event);
    ui::RunGuarded(this, [this] { FormShow(this); });
}

void TF_Single_Form5::keyPressEvent(QKeyEvent* event) {
    // Esc is the context menu's "Sair", not the dialog's own reject.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Sair1->trigger();
        return;
    }
    TF_Global_Form5::keyPressEvent(event);
}

bool TF_Single_Form5::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Only the delivery to the focused control: a key it ignores travels on to its parents, and the
        // window must act on it once.
        if (widget && widget->window() == this && widget != this && widget == focusWidget()) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && isActiveWindow()) {
                Sair1->trigger();
                return true;
            }
            bool consumed = false;
            ui::RunGuarded(this, [&] { consumed = FormKeyPress(this, key->key()); });
            if (consumed)
                return true;
        }
    }
    return TF_Global_Form5::eventFilter(watched, event);
}

} // namespace forms
