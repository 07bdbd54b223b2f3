#include "toolbar_button.h"

#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>

namespace ui {

namespace {

// The strip's buttons are 26 pixels high: the style's own layout of picture over caption needs more and
// cuts the caption's lower part. This one puts a 14-pixel picture at the top and the caption right
// under it, and leaves the frame (flat until the pointer is over it) to the style.
class PictureOverCaptionButton : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        option.text.clear();
        option.icon = QIcon();
        painter.drawComplexControl(QStyle::CC_ToolButton, option);
        const int picture = 14;
        const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
        icon().paint(&painter, QRect((width() - picture) / 2, 1, picture, picture), Qt::AlignCenter, mode);
        const QRect captionBox(0, picture + 1, width(), height() - picture - 1);
        painter.setFont(font());
        painter.drawItemText(captionBox, Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic, palette(),
                             isEnabled(), text(), QPalette::ButtonText);
    }
};

} // namespace

QToolButton* ToolbarButton(QWidget* parent, const char* name, int left, const QString& caption,
                           Picture picture) {
    auto* b = new PictureOverCaptionButton(parent);
    b->setObjectName(name);
    b->setGeometry(left, 0, 65, 26);
    b->setText(caption);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setIcon(ToolbarPicture(picture));
    b->setIconSize(QSize(14, 14));
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    QPalette p = b->palette();
    p.setColor(QPalette::ButtonText, QColor(0, 0, 0x80));
    b->setPalette(p);
    return b;
}

} // namespace ui
