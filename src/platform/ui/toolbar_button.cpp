#include "toolbar_button.h"

#include <QToolButton>

namespace ui {

QToolButton* ToolbarButton(QWidget* parent, const char* name, int left, const QString& caption,
                           Picture picture) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setGeometry(left, 0, 65, 26);
    b->setText(caption);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setIcon(ToolbarPicture(picture));
    // The strip is 26 pixels high: a small picture leaves the caption whole under it.
    b->setIconSize(QSize(12, 12));
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    QPalette p = b->palette();
    p.setColor(QPalette::ButtonText, QColor(0, 0, 0x80));
    b->setPalette(p);
    return b;
}

} // namespace ui
