#include "pesquisa_global2.h"

#include <algorithm>

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>

#include "platform/ui/data_grid.h"
#include "platform/ui/exception_routing.h"
#include "platform/ui/fit_to_text.h"

namespace lookup {

QPointer<TF_PesquisaGlobal2> F_PesquisaGlobal2;

namespace {
constexpr int kWidth = 705;
constexpr int kHeight = 440;
constexpr int kSearchLine = 62;
} // namespace

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* owner) : TF_PesquisaGlobal5(owner) {
    setObjectName("F_PesquisaGlobal2");
    resize(kWidth, kHeight);
    StretchToolbar(Panel_ToolBar, kWidth);
    B_Localiza->setVisible(false);

    // The search line in two rows: the lists and the search box above, the case options and the button
    // below.
    Panel1->setGeometry(0, 37, kWidth, kSearchLine);
    ComboBox1->setGeometry(5, 6, 145, 22);
    ComboBox2->setGeometry(155, 6, 81, 22);
    Word_Search->setGeometry(241, 6, 196, 22);
    RadioMaiuscula->setGeometry(5, 36, 95, 17);
    RadioMinuscula->setGeometry(105, 36, 95, 17);
    RadioIdentico->setGeometry(205, 36, 95, 17);
    ui::RowOfControls({RadioMaiuscula, RadioMinuscula, RadioIdentico}, 5, 95, 5);
    ComboBox2->clear();
    for (const char* op : {"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"})
        ComboBox2->addItem(op);
    QFont bold = ComboBox2->font();
    bold.setBold(true);
    ComboBox2->setFont(bold);
    // The bold operators need more than the designed width with this platform's font: the list shows
    // its longest one whole, and the search box starts after it.
    ComboBox2->setGeometry(155, 6, ui::ComboBoxWidthForItems(*ComboBox2, 81), 22);
    Word_Search->setGeometry(ComboBox2->geometry().right() + 6, 6, 196, 22);
    B_Pesquisa = new QToolButton(Panel1);
    B_Pesquisa->setObjectName("B_Pesquisa");
    B_Pesquisa->setText("&Pesquisar");
    B_Pesquisa->setAutoRaise(true);
    B_Pesquisa->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    B_Pesquisa->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const int searchWidth = std::max(105, B_Pesquisa->sizeHint().width());
    B_Pesquisa->setGeometry(kWidth - 5 - searchWidth, 32, searchWidth, 26);
    DBGrid1->setGeometry(0, 37 + kSearchLine, kWidth, kHeight - 37 - kSearchLine);

    Pesquisar1->setText("&Pesquisar");
    Localizar1->setText("&Localizar");
    // The search panel's menu covers the whole line, not only the search box.
    Panel1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Panel1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu2->exec(Panel1->mapToGlobal(at)); });
    connect(B_Pesquisa, &QToolButton::clicked, this, ui::Guarded(this, [this] { B_PesquisaClick(); }));
}

QVariant TF_PesquisaGlobal2::Open(const std::string& sql, int resultField, int defaultField,
                                  int defaultOperator, pgStyle style) {
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    const int tag = Tag; // this generation leaves the window's Tag alone
    QPointer<TF_PesquisaGlobal2> self(this);
    QVariant result = TF_PesquisaGlobal5::Open(sql, resultField, defaultField, defaultOperator, style, "");
    if (self) // gone with the module (LibExit) while it was open
        Tag = tag;
    return result;
}

QVariant TF_PesquisaGlobal2::OpenFromHost(const QString& sql, int resultField, int defaultField,
                                          int defaultOperator, int style) {
    QVariant result;
    ui::RunGuarded(this, [&] {
        result = Open(sql.toStdString(), resultField, defaultField, defaultOperator,
                      style == pgSingle ? pgSingle : pgWordSearch);
    });
    return result;
}

void TF_PesquisaGlobal2::B_PesquisaClick() {
    B_LocalizaClick();
}

bool TF_PesquisaGlobal2::EnterSearches(const QWidget* focused) const {
    return focused && Panel1->isAncestorOf(focused);
}

void TF_PesquisaGlobal2::FormShow() {
    if (Panel1->isVisible() && Word_Search->isEnabled())
        Word_Search->setFocus(Qt::OtherFocusReason);
}

} // namespace lookup
