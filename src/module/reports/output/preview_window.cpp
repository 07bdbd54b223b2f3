/*
 * Shows a report in a maximized modal window with paging, zoom, search, a side panel and printing.
 * Execute lends the report to the viewer and runs the dialog; showing the window puts the focus in
 * the page field, and entering that field for the first time produces the pages. Buttons, menu
 * items and keys then drive the viewer, whose signals bring the page number and status text back
 * to the window. The page field is the keyboard's home: its key handler scrolls and turns pages,
 * so several actions end by giving it the focus.
 */
#include "preview_window.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

#include "platform/format/float_format.h"
#include "platform/report/report_viewer.h"
#include "platform/ui/exception_routing.h"
#include "platform/ui/fit_to_text.h"
#include "platform/ui/num_edit.h"
#include "platform/ui/toolbar_pictures.h"
#include "preview_find_bar.h"
#include "preview_side_panel.h"

namespace report_windows {

// Does not own the window. The pointer turns null by itself when the window is deleted, so test it
// before use.
QPointer<TF_Preview> F_Preview;

namespace {

const QColor kNavy(0, 0, 0x80);

// Lines scrolled by Page Up and Page Down inside a page.
constexpr int kPageSteps = 10;

// The platform's string-to-integer conversion: 32-bit, failing with its conversion error.
int StrToInt(const QString& text) {
    bool ok = false;
    // Spaces around the number are accepted. Empty text, "3.5" and "2147483648", one above the
    // 32-bit limit, all fail. Base 10 is given explicitly, so "010" is ten.
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok)
        throw std::runtime_error(("'" + text + "' is not a valid integer value").toStdString());
    return value;
}

// Pictures of the window's buttons, drawn rather than shipped so they scale with the screen.
QIcon PageIcon(bool forward, bool toEnd) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Only the forward shape is drawn below; the backward one is its mirror image. Translating
    // first and then scaling by -1 maps x to 32 - x, so the arrow's tip at 24 lands at 8. Without
    // the translation the picture would fall left of the pixmap.
    if (!forward) {
        p.translate(32, 0);
        p.scale(-1, 1);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(kNavy);
    QPainterPath arrow;
    // The arrow starts further left when a bar follows it: its tip is then at 21 and the bar
    // begins at 22.5, so the two stay apart.
    const double left = toEnd ? 7 : 10;
    arrow.moveTo(left, 7);
    arrow.lineTo(left + 14, 16);
    arrow.lineTo(left, 25);
    arrow.closeSubpath();
    p.drawPath(arrow);
    if (toEnd)
        p.drawRect(QRectF(22.5, 7, 3.5, 18));
    return QIcon(pixmap);
}

} // namespace

// The order of the steps matters. Panel2 and PopupMenu1 must exist before MakePageButton and
// MakeMenuItem, which use them as parents. Each group panel needs its geometry before
// MakeGroupLabel reads its width, and the viewer must exist before the find bar and the side
// panel, which receive it. The signals are connected last, so filling in the controls does not run
// the handlers.
TF_Preview::TF_Preview(QWidget* owner)
    : QDialog(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint) {
    setObjectName("F_Preview");
    setWindowTitle(QStringLiteral("Visualização"));
    setFont(QFont("MS Sans Serif", 8));
    resize(979, 692);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Toolbar: close and print, then the paging and zoom groups.
    ToolBar1 = new QFrame(this);
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setFixedHeight(55);
    auto* toolBarLine = new QFrame(ToolBar1);
    toolBarLine->setFrameShape(QFrame::HLine);
    toolBarLine->setFrameShadow(QFrame::Sunken);
    // The line is outside any layout and does not follow the window's width. It is made 4000
    // pixels long and the toolbar clips what is too much.
    toolBarLine->setGeometry(0, 53, 4000, 2);

    B_Imprime = MakeToolButton(ToolBar1, "B_Imprime", "&Imprime", "Imprimir o relatório",
                               ui::ToolbarPicture(ui::Picture::Print));
    B_Imprime->setGeometry(65, 2, 65, 50);
    ToolButton7 = new QFrame(ToolBar1);
    ToolButton7->setObjectName("ToolButton7");
    ToolButton7->setFrameShape(QFrame::VLine);
    ToolButton7->setFrameShadow(QFrame::Sunken);
    ToolButton7->setGeometry(130, 4, 8, 46);
    B_Sair =
        MakeToolButton(ToolBar1, "B_Sair", "&Sair", "Fechar a janela", ui::ToolbarPicture(ui::Picture::Exit));
    B_Sair->setGeometry(0, 2, 65, 50);

    Panel4 = new QFrame(ToolBar1);
    Panel4->setObjectName("Panel4");
    Panel4->setGeometry(138, 2, 543, 50);

    Panel2 = new QFrame(Panel4);
    Panel2->setObjectName("Panel2");
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel2->setGeometry(0, 0, 155, 49);
    // The page buttons and the field sit at fixed offsets inside Panel2: two buttons at 7 and 34,
    // the field from 61 to 95, then buttons at 98 and 125.
    SpeedButton3 = MakePageButton("SpeedButton3", 7, "Primeira página", PageIcon(false, true));
    SpeedButton4 = MakePageButton("SpeedButton4", 34, "Página anterior", PageIcon(false, false));
    NumEdit1 = new ui::TNumEdit(Panel2);
    NumEdit1->setObjectName("NumEdit1");
    NumEdit1->setGeometry(61, 20, 34, 24);
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    NumEdit1->SetAlignment(Qt::AlignHCenter);
    NumEdit1->SetDecimals(0);
    NumEdit1->SetShowSeparator(true);
    NumEdit1->SetValue(1);
    QFont pageFont = NumEdit1->font();
    pageFont.setBold(true);
    pageFont.setPixelSize(13);
    NumEdit1->setFont(pageFont);
    SpeedButton5 = MakePageButton("SpeedButton5", 98, "Próxima página", PageIcon(true, false));
    SpeedButton6 = MakePageButton("SpeedButton6", 125, "Última página", PageIcon(true, true));
    Label2 = MakeGroupLabel(Panel2, "Label2", "Paginação");

    Panel3 = new QFrame(Panel4);
    Panel3->setObjectName("Panel3");
    Panel3->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel3->setGeometry(160, 0, 138, 49);
    Label3 = MakeGroupLabel(Panel3, "Label3", "Zoom");

    B_Localizar = MakeToolButton(Panel4, "B_Localizar", "Localizar", "Localizar texto no relatório (Ctrl+F)",
                                 ui::ToolbarPicture(ui::Picture::Search));
    B_Localizar->setGeometry(305, 0, 65, 50);
    B_Paginas = MakeToolButton(Panel4, "B_Paginas", "Páginas", "Mostrar as miniaturas e o índice das páginas",
                               ui::ToolbarPicture(ui::Picture::Pages));
    B_Paginas->setGeometry(370, 0, 65, 50);
    B_Paginas->setCheckable(true);

    // Viewer: the page on the button-shadow colour with 30 pixels around it, fitted to the width.
    ppViewer1 = new report::ReportViewer(this);
    ppViewer1->setObjectName("ppViewer1");
    // The viewer takes no focus; the arrow and paging keys reach it through NumEdit1KeyDown.
    ppViewer1->setFocusPolicy(Qt::NoFocus);
    ppViewer1->SetBackgroundColor(palette().color(QPalette::Dark));
    ppViewer1->SetDeadSpace(30);
    ppViewer1->SetZoomPercentage(100);
    // Agrees with the first entry of AdrockComboBox1, the one FormShow selects.
    ppViewer1->SetZoomSetting(report::ReportViewer::ZoomSetting::PageWidth);
    // Part of the window's stored layout; nothing shows or reads it.
    Label1 = new QLabel(QStringLiteral("Label1"), ppViewer1);
    Label1->setObjectName("Label1");
    Label1->hide();

    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFixedHeight(15);
    auto* statusLayout = new QHBoxLayout(Panel1);
    statusLayout->setContentsMargins(4, 0, 4, 0);
    L_Status = new QLabel(QStringLiteral("..."), Panel1);
    L_Status->setObjectName("L_Status");
    QFont statusFont = L_Status->font();
    statusFont.setBold(true);
    L_Status->setFont(statusFont);
    statusLayout->addWidget(L_Status);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    Imprime1 = MakeMenuItem("Imprime1", "Imprime", QKeySequence(Qt::CTRL | Qt::Key_P));
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName("N1");
    Irparapgina1 = MakeMenuItem("Irparapgina1", "Ir para página ...", QKeySequence(Qt::CTRL | Qt::Key_G));
    Zoom1 = MakeMenuItem("Zoom1", "Zoom", QKeySequence(Qt::CTRL | Qt::Key_Z));
    N3 = PopupMenu1->addSeparator();
    N3->setObjectName("N3");
    Sair1 = MakeMenuItem("Sair1", "Sair", QKeySequence(Qt::Key_Escape));

    AdrockComboBox1 = new QComboBox(Panel3);
    AdrockComboBox1->setObjectName("AdrockComboBox1");
    AdrockComboBox1->setGeometry(7, 20, 124, 24);
    AdrockComboBox1->setToolTip(QStringLiteral("Zoom"));
    AdrockComboBox1->setEditable(false);
    // AdrockComboBox1Change compares these texts, not their positions. A caption changed here must
    // be changed there too, or choosing it leaves the zoom as it was.
    AdrockComboBox1->addItems({"Largura da Página", "Página Inteira", "Tamanho Normal", "10%", "25%", "50%",
                               "75%", "100%", "150%"});
    AdrockComboBox1->setMaxVisibleItems(9);
    // Every mode shows whole when chosen: with this platform's font the box may need more than the designed
    // width. The zoom group grows with it, and the buttons after it move along.
    const int zoomWidth = ui::ComboBoxWidthForItems(*AdrockComboBox1, 124);
    // For example, a box that needs 150 pixels gives 26: Panel3 goes from 138 to 164 wide,
    // B_Localizar from 305 to 331 and B_Paginas from 370 to 396. The maximum with zero keeps the
    // group from shrinking below its designed size.
    const int grown = std::max(0, zoomWidth - 124);
    AdrockComboBox1->setFixedWidth(zoomWidth);
    Panel3->resize(Panel3->width() + grown, Panel3->height());
    Label3->resize(Panel3->width() - 4, Label3->height());
    B_Localizar->move(B_Localizar->x() + grown, B_Localizar->y());
    B_Paginas->move(B_Paginas->x() + grown, B_Paginas->y());
    // The list is narrower than its longest item; the open list shows the items in full.
    AdrockComboBox1->view()->setMinimumWidth(AdrockComboBox1->view()->sizeHintForColumn(0) + 16);

    FindBar = new PreviewFindBar(this, ppViewer1);
    SidePanel = new PreviewSidePanel(this, ppViewer1);
    // Set before toggled is connected, so this does not call ShowPanel; the panel's constructor
    // has already applied the remembered choice to itself.
    B_Paginas->setChecked(PreviewSidePanel::ShownLastTime());
    // Not in the context menu: they work in the whole window, like the menu's shortcuts.
    Localizar1 =
        MakeWindowShortcut("Localizar1", QKeySequence(Qt::CTRL | Qt::Key_F), [this] { FindBar->Open(); });
    // A closed bar has no hits in the viewer. Open searches for the text still in the field first,
    // so that the step has hits to move through.
    LocalizarProxima1 = MakeWindowShortcut("LocalizarProxima1", QKeySequence(Qt::Key_F3), [this] {
        if (FindBar->isHidden())
            FindBar->Open();
        FindBar->FindNext();
    });
    LocalizarAnterior1 =
        MakeWindowShortcut("LocalizarAnterior1", QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] {
            if (FindBar->isHidden())
                FindBar->Open();
            FindBar->FindPrevious();
        });

    // The side panel keeps the width it sets for itself and the viewer takes the rest. The
    // toolbar, the find bar and the status line span the whole window.
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(SidePanel);
    body->addWidget(ppViewer1, 1);
    layout->addWidget(ToolBar1);
    layout->addWidget(FindBar);
    layout->addLayout(body, 1);
    layout->addWidget(Panel1);

    // The page field comes first in tab order, so it takes the focus when the window opens.
    setTabOrder(NumEdit1, AdrockComboBox1);

    connect(B_Sair, &QToolButton::clicked, this, ui::Guarded(this, [this] { B_SairClick(B_Sair); }));
    connect(B_Imprime, &QToolButton::clicked, this, ui::Guarded(this, [this] { B_ImprimeClick(B_Imprime); }));
    connect(SpeedButton3, &QToolButton::clicked, this,
            ui::Guarded(this, [this] { SpeedButton3Click(SpeedButton3); }));
    connect(SpeedButton4, &QToolButton::clicked, this,
            ui::Guarded(this, [this] { SpeedButton4Click(SpeedButton4); }));
    connect(SpeedButton5, &QToolButton::clicked, this,
            ui::Guarded(this, [this] { SpeedButton5Click(SpeedButton5); }));
    connect(SpeedButton6, &QToolButton::clicked, this,
            ui::Guarded(this, [this] { SpeedButton6Click(SpeedButton6); }));
    connect(Imprime1, &QAction::triggered, this, ui::Guarded(this, [this] { Imprime1Click(Imprime1); }));
    connect(Irparapgina1, &QAction::triggered, this,
            ui::Guarded(this, [this] { Irparapgina1Click(Irparapgina1); }));
    connect(Zoom1, &QAction::triggered, this, ui::Guarded(this, [this] { Zoom1Click(Zoom1); }));
    connect(Sair1, &QAction::triggered, this, ui::Guarded(this, [this] { Sair1Click(Sair1); }));
    // Connected only after the box is filled: adding items to an empty box selects the first one
    // and emits this signal, which would change the zoom and move the focus during construction.
    connect(AdrockComboBox1, &QComboBox::currentIndexChanged, this,
            ui::Guarded(this, [this] { AdrockComboBox1Change(AdrockComboBox1); }));
    connect(ppViewer1, &report::ReportViewer::pageChanged, this,
            ui::Guarded(this, [this] { ppViewer1PageChange(ppViewer1); }));
    connect(ppViewer1, &report::ReportViewer::statusChanged, this,
            ui::Guarded(this, [this] { ppViewer1StatusChange(ppViewer1); }));
    connect(B_Localizar, &QToolButton::clicked, this, ui::Guarded(this, [this] { FindBar->Open(); }));
    connect(B_Paginas, &QToolButton::toggled, this,
            [this](bool shown) { ui::RunGuarded(this, [&] { SidePanel->ShowPanel(shown); }); });
    // Closing the find bar gives the keyboard back to the page field, where the paging keys work.
    connect(FindBar, &PreviewFindBar::closed, this, [this] { NumEdit1->setFocus(Qt::OtherFocusReason); });
    // Esc closes the find bar first, and the window only when the bar is closed.
    Sair1->installEventFilter(this);
    // These hooks are plain callbacks, not signals, so each one wraps its handler in RunGuarded
    // itself. NumEdit1Exit needs this in particular, because StrToInt can throw.
    NumEdit1->OnEnter = [this](QObject* sender) { ui::RunGuarded(this, [&] { NumEdit1Enter(sender); }); };
    NumEdit1->OnExit = [this](QObject* sender) { ui::RunGuarded(this, [&] { NumEdit1Exit(sender); }); };
    NumEdit1->OnKeyDown = [this](QObject* sender, int& key, Qt::KeyboardModifiers shift) {
        ui::RunGuarded(this, [&] { NumEdit1KeyDown(sender, key, shift); });
    };
}

TF_Preview::~TF_Preview() = default;

QToolButton* TF_Preview::MakeToolButton(QWidget* parent, const char* name, const QString& caption,
                                        const QString& hint, const QIcon& icon) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setIcon(icon);
    b->setIconSize(QSize(28, 28));
    b->setAutoRaise(true);
    // A click leaves the focus where it was, so the page field goes on receiving the paging keys
    // after a button is used.
    b->setFocusPolicy(Qt::NoFocus);
    // The page buttons pass an empty caption and so show the icon alone; the others show their
    // text under it.
    b->setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    QPalette p = b->palette();
    p.setColor(QPalette::ButtonText, kNavy);
    b->setPalette(p);
    return b;
}

// Needs Panel2. The smaller icon size replaces the one MakeToolButton has just set, to fit a
// button of 25 by 25.
QToolButton* TF_Preview::MakePageButton(const char* name, int left, const QString& hint, const QIcon& icon) {
    QToolButton* b = MakeToolButton(Panel2, name, QString(), hint, icon);
    b->setIconSize(QSize(18, 18));
    b->setGeometry(left, 20, 25, 25);
    return b;
}

// The width is taken from the parent once, here: a parent 155 wide gives a label of 151. If the
// parent is resized later, its label must be resized too, as the constructor does for Label3.
QLabel* TF_Preview::MakeGroupLabel(QWidget* parent, const char* name, const QString& caption) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setGeometry(2, 3, parent->width() - 4, 15);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, kNavy);
    label->setPalette(p);
    return label;
}

QAction* TF_Preview::MakeMenuItem(const char* name, const QString& caption, const QKeySequence& shortcut) {
    QAction* item = PopupMenu1->addAction(caption);
    item->setObjectName(name);
    item->setShortcut(shortcut);
    // The shortcuts work in the whole window, whether or not the menu is open.
    addAction(item);
    return item;
}

// The action is in no menu, so adding it to the window is what makes its shortcut work. The
// handler is copied into the connection and runs guarded.
QAction* TF_Preview::MakeWindowShortcut(const char* name, const QKeySequence& shortcut,
                                        const std::function<void()>& handler) {
    auto* action = new QAction(this);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    addAction(action);
    connect(action, &QAction::triggered, this, ui::Guarded(this, handler));
    return action;
}

// Only the Esc key arrives as a Shortcut event. With the find bar open, the first Esc closes the
// bar and is consumed here, so Sair1 is not triggered; the next one passes through and closes the
// window. Choosing Sair in the menu closes the window even while the bar is open. The test is
// isHidden, which tells whether the bar itself was hidden, whatever the state of its parents.
bool TF_Preview::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Sair1 && event->type() == QEvent::Shortcut && !FindBar->isHidden()) {
        ui::RunGuarded(this, [this] { FindBar->Close(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The report stays the caller's and must live until this returns. The call blocks while the dialog
// is open.
void TF_Preview::Execute(report::Report& report) {
    ppViewer1->SetReport(&report);
    setWindowState(windowState() | Qt::WindowMaximized);
    // The window may be deleted while exec runs its event loop. The guard then prevents touching
    // ppViewer1 through a dead object; otherwise the viewer lets go of the report before the
    // caller can destroy it.
    QPointer<TF_Preview> self(this);
    exec();
    if (self)
        ppViewer1->SetReport(nullptr);
}

void TF_Preview::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, as when a minimized window is restored. They
    // must not start the form again, or the report would be marked as not yet produced.
    if (event->spontaneous())
        return;
    // Must come before the focus change below: it clears executed_, which NumEdit1Enter tests when
    // the field is entered.
    ui::RunGuarded(this, [this] { FormShow(this); });
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::contextMenuEvent(QContextMenuEvent* event) {
    PopupMenu1->exec(event->globalPos());
}

void TF_Preview::FormShow(QObject*) {
    executed_ = false;
    // Without the blocker, going back to the first entry could run AdrockComboBox1Change, which
    // also moves the focus to the page field.
    const QSignalBlocker quiet(AdrockComboBox1);
    AdrockComboBox1->setCurrentIndex(0);
}

// The four paging handlers only ask the viewer to move. The page field is updated by
// ppViewer1PageChange when the viewer reports the change.
void TF_Preview::SpeedButton3Click(QObject*) {
    ppViewer1->FirstPage();
}
void TF_Preview::SpeedButton4Click(QObject*) {
    ppViewer1->PriorPage();
}
void TF_Preview::SpeedButton5Click(QObject*) {
    ppViewer1->NextPage();
}
void TF_Preview::SpeedButton6Click(QObject*) {
    ppViewer1->LastPage();
}

// Produces the pages once for each showing of the window. The focus comes back to this field after
// a zoom choice, after the find bar closes and on Ctrl+G, and executed_ keeps those returns from
// producing the report again.
void TF_Preview::NumEdit1Enter(QObject*) {
    if (executed_)
        return;
    ppViewer1->PrintToScreen();
    // Set only after the call returns: if production throws, the next entry into the field tries
    // again.
    executed_ = true;
}

// Serves both leaving the field and pressing Enter in it. The value passes through text so that
// StrToInt can refuse one that is not a 32-bit integer. The page number is not compared with the
// page count here.
void TF_Preview::NumEdit1Exit(QObject*) {
    ppViewer1->GotoPage(StrToInt(format::FloatToStr(NumEdit1->Value())));
}

// Turns the page field's keys into movement of the viewer. Scroll bar values past either end are
// limited by the bar itself: with a single step of 20, Page Up at 35 asks for -165 and stops at
// the top, and the next Page Up goes to the page before. If the whole page fits and PageBottom()
// is 0, both edge tests hold and each paging key turns a page at once.
void TF_Preview::NumEdit1KeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift) {
    QScrollBar* vertical = ppViewer1->verticalScrollBar();
    QScrollBar* horizontal = ppViewer1->horizontalScrollBar();
    // Keys of the numeric keypad carry an extra modifier, removed here so that Ctrl+Home and
    // Ctrl+End work there too. With another modifier besides Ctrl, the keys stay within the page.
    const bool ctrlOnly = (shift & ~Qt::KeypadModifier) == Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        NumEdit1Exit(sender);
        break;
    case Qt::Key_PageUp:
        if (vertical->value() == 0) {
            // At the top of the first page there is nowhere to go: stay put rather than jump to its bottom.
            const int page = ppViewer1->AbsolutePageNo();
            ppViewer1->PriorPage();
            if (ppViewer1->AbsolutePageNo() != page)
                vertical->setValue(ppViewer1->PageBottom());
        } else {
            vertical->setValue(vertical->value() - kPageSteps * vertical->singleStep());
        }
        break;
    case Qt::Key_PageDown:
        if (vertical->value() == ppViewer1->PageBottom()) {
            // The page number is compared before and after, as for Page Up: on the last page
            // NextPage changes nothing, and the view stays at the bottom instead of jumping to the
            // top.
            const int page = ppViewer1->AbsolutePageNo();
            ppViewer1->NextPage();
            if (ppViewer1->AbsolutePageNo() != page)
                vertical->setValue(0);
        } else {
            vertical->setValue(vertical->value() + kPageSteps * vertical->singleStep());
        }
        break;
    case Qt::Key_End:
        if (ctrlOnly)
            ppViewer1->LastPage();
        else
            vertical->setValue(ppViewer1->PageBottom());
        break;
    case Qt::Key_Home:
        if (ctrlOnly)
            ppViewer1->FirstPage();
        else
            vertical->setValue(0);
        break;
    case Qt::Key_Left:
        horizontal->setValue(horizontal->value() - horizontal->singleStep());
        break;
    case Qt::Key_Up:
        vertical->setValue(vertical->value() - vertical->singleStep());
        break;
    case Qt::Key_Right:
        horizontal->setValue(horizontal->value() + horizontal->singleStep());
        break;
    case Qt::Key_Down:
        vertical->setValue(vertical->value() + vertical->singleStep());
        break;
    default:
        break;
    }
}

// Keeps the field equal to the page shown, whichever control changed it. A stale number would send
// the viewer back to an old page when the field loses the focus, since NumEdit1Exit goes to
// whatever the field holds.
void TF_Preview::ppViewer1PageChange(QObject*) {
    NumEdit1->SetValue(ppViewer1->AbsolutePageNo());
}

void TF_Preview::ppViewer1StatusChange(QObject*) {
    L_Status->setText(ppViewer1->StatusText());
}

void TF_Preview::AdrockComboBox1Change(QObject*) {
    using Zoom = report::ReportViewer::ZoomSetting;
    const QString choice = AdrockComboBox1->currentText();
    static const QList<QPair<QString, int>> percentages = {
        {"Tamanho Normal", 100}, {"10%", 10},   {"25%", 25}, {"50%", 50}, {"75%", 75},
        {"100%", 100},           {"150%", 150},
    };
    if (choice == QStringLiteral("Largura da Página")) {
        ppViewer1->SetZoomSetting(Zoom::PageWidth);
    } else if (choice == QStringLiteral("Página Inteira")) {
        ppViewer1->SetZoomSetting(Zoom::WholePage);
    } else {
        // Covers the entries with a fixed percentage; "Tamanho Normal" and "100%" both give 100. A
        // text found nowhere in the list leaves the zoom unchanged.
        for (const auto& [text, percent] : percentages) {
            if (choice == text) {
                ppViewer1->SetZoomPercentage(percent);
                break;
            }
        }
    }
    // Gives the keyboard back to the page field, so the arrows scroll the page instead of changing
    // the zoom entry.
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

// Prints the report Execute gave to the viewer.
void TF_Preview::B_ImprimeClick(QObject*) {
    ppViewer1->PrintToPrinter();
}

// Closing the dialog ends the exec call in Execute, which then detaches the report.
void TF_Preview::B_SairClick(QObject*) {
    close();
}

// Goes through the button, so the menu item and Ctrl+P do nothing while the button is disabled.
// Sair1Click works the same way.
void TF_Preview::Imprime1Click(QObject*) {
    B_Imprime->click();
}

// Asks nothing itself: the number typed in the field takes effect on Enter or when the field is
// left.
void TF_Preview::Irparapgina1Click(QObject*) {
    NumEdit1->setFocus(Qt::ShortcutFocusReason);
}

// Once the box has the focus, the arrow keys change the zoom; the first change returns the focus
// to the page field.
void TF_Preview::Zoom1Click(QObject*) {
    AdrockComboBox1->setFocus(Qt::ShortcutFocusReason);
}

void TF_Preview::Sair1Click(QObject*) {
    B_Sair->click();
}

} // namespace report_windows
