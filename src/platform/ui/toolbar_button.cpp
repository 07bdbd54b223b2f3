#include "toolbar_button.h"

#include <QToolButton>

namespace ui {

QToolButton* ToolbarButton(QWidget* parent, const char* name, int left, const QString& caption) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setGeometry(left, 0, 65, 26);
    b->setText(caption);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    QPalette p = b->palette();
    p.setColor(QPalette::ButtonText, QColor(0, 0, 0x80));
    b->setPalette(p);
    return b;
}

} // namespace ui
