/*
 * Searches a report viewer's pages as the user types. Each edit goes through Search to the viewer,
 * which keeps the hits and the current one; the bar stores none of this itself. Searching and
 * stepping both end in ShowPlace, which reads the viewer's counters back into the label, the
 * field's colour and the buttons. Closing clears the hits but leaves the typed text, so opening
 * the bar again can repeat the search.
 */
#include "preview_find_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "platform/report/report_viewer.h"
#include "platform/ui/exception_routing.h"

namespace report_windows {

PreviewFindBar::PreviewFindBar(QWidget* parent, report::ReportViewer* viewer)
    : QFrame(parent), viewer_(viewer) {
    setObjectName("FindBar");
    setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 3, 6, 3);
    row->setSpacing(4);

    L_Localizar = new QLabel(QStringLiteral("Localizar:"), this);
    L_Localizar->setObjectName("L_Localizar");
    E_Localizar = new QLineEdit(this);
    E_Localizar->setObjectName("E_Localizar");
    E_Localizar->setFixedWidth(220);
    E_Localizar->setToolTip(QStringLiteral("Texto a localizar (sem diferenciar maiúsculas e acentos)"));
    E_Localizar->setClearButtonEnabled(true);
    L_Localizar->setBuddy(E_Localizar);
    auto button = [this](const char* name, Qt::ArrowType arrow, const QString& hint) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setArrowType(arrow);
        b->setToolTip(hint);
        b->setAutoRaise(true);
        // The buttons never take the focus, so after a click the cursor is still in the text field
        // and Enter goes on stepping.
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    B_Anterior = button("B_Anterior", Qt::UpArrow, QStringLiteral("Ocorrência anterior (Shift+F3)"));
    B_Proxima = button("B_Proxima", Qt::DownArrow, QStringLiteral("Próxima ocorrência (F3)"));
    L_Ocorrencias = new QLabel(this);
    L_Ocorrencias->setObjectName("L_Ocorrencias");
    L_Ocorrencias->setMinimumWidth(120);
    B_Fechar = new QToolButton(this);
    B_Fechar->setObjectName("B_Fechar");
    B_Fechar->setText(QStringLiteral("✕"));
    B_Fechar->setToolTip(QStringLiteral("Fechar a localização (Esc)"));
    B_Fechar->setAutoRaise(true);
    B_Fechar->setFocusPolicy(Qt::NoFocus);

    row->addWidget(L_Localizar);
    row->addWidget(E_Localizar);
    row->addWidget(B_Anterior);
    row->addWidget(B_Proxima);
    row->addWidget(L_Ocorrencias);
    row->addStretch(1);
    row->addWidget(B_Fechar);

    connect(E_Localizar, &QLineEdit::textChanged, this, ui::Guarded(this, [this] { Search(); }));
    connect(B_Proxima, &QToolButton::clicked, this, ui::Guarded(this, [this] { FindNext(); }));
    connect(B_Anterior, &QToolButton::clicked, this, ui::Guarded(this, [this] { FindPrevious(); }));
    connect(B_Fechar, &QToolButton::clicked, this, ui::Guarded(this, [this] { Close(); }));
    // A new production of the report (the window shown again) gets the search done again.
    connect(viewer_, &report::ReportViewer::pagesProduced, this, ui::Guarded(this, [this] {
                // A hidden bar leaves new pages unmarked; Open runs its own search when the bar
                // comes back.
                if (isVisible())
                    Search();
            }));
    E_Localizar->installEventFilter(this);
    hide();
}

// The search is run explicitly because Close dropped the hits, and showing the same text again
// emits no textChanged.
void PreviewFindBar::Open() {
    show();
    E_Localizar->setFocus(Qt::ShortcutFocusReason);
    E_Localizar->selectAll();
    Search();
}

// The signal goes out last, when the bar is already hidden and the marks are gone, so a listener
// can move the focus at once.
void PreviewFindBar::Close() {
    hide();
    viewer_->ClearFind();
    emit closed();
}

void PreviewFindBar::FindNext() {
    viewer_->FindNext();
    ShowPlace();
}

void PreviewFindBar::FindPrevious() {
    viewer_->FindPrevious();
    ShowPlace();
}

void PreviewFindBar::Search() {
    viewer_->FindText(E_Localizar->text());
    ShowPlace();
}

// Must follow each call that changes the viewer's hits. CurrentHit counts from zero: with 7 hits
// and CurrentHit at 1 the label reads "2 de 7".
void PreviewFindBar::ShowPlace() {
    // An empty or blank field is not a failed search, so it does not turn pink.
    const bool nothing = viewer_->HitCount() == 0 && !E_Localizar->text().trimmed().isEmpty();
    if (E_Localizar->text().isEmpty())
        L_Ocorrencias->clear();
    else if (nothing)
        L_Ocorrencias->setText(QStringLiteral("Nenhuma ocorrência"));
    else
        L_Ocorrencias->setText(
            QStringLiteral("%1 de %2").arg(viewer_->CurrentHit() + 1).arg(viewer_->HitCount()));
    // The field turns pink when nothing matches, as the user types, without a message to dismiss.
    QPalette colours = E_Localizar->palette();
    // The normal colour comes from the bar's palette, not the field's, which may still hold the
    // pink of the search before.
    colours.setColor(QPalette::Base, nothing ? QColor(255, 214, 214) : palette().color(QPalette::Base));
    E_Localizar->setPalette(colours);
    B_Anterior->setEnabled(viewer_->HitCount() > 0);
    B_Proxima->setEnabled(viewer_->HitCount() > 0);
}

// Returning true ends the key press here, so neither the field nor the window handles the same
// Enter again. Both the main Enter key and the keypad's are taken; other keys pass through to the
// field.
bool PreviewFindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == E_Localizar && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            const bool back = key->modifiers() & Qt::ShiftModifier;
            ui::RunGuarded(this, [&] { back ? FindPrevious() : FindNext(); });
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace report_windows
