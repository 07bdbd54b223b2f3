#include "toolbar_button.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>

#include <algorithm>

namespace ui {

namespace {

// The strip's buttons are 26 pixels high: the style's own layout of picture over caption needs more and
// cuts the caption's lower part. This one puts a 14-pixel picture at the top and the caption right
// under it, and leaves the frame (flat until the pointer is over it) to the style. The picture is painted
// from the button's own pixmap: painting through an icon left the toolkit holding a little memory for
// every icon object ever painted, and windows with these buttons are opened and closed all day.
class PictureOverCaptionButton : public QToolButton {
public:
    PictureOverCaptionButton(QWidget* parent, Picture picture)
        : QToolButton(parent), picture_(ToolbarPixmap(picture)) {
        if (!picture_.isNull())
            setIcon(QIcon(picture_));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        option.text.clear();
        option.icon = QIcon();
        painter.drawComplexControl(QStyle::CC_ToolButton, option);
        const int side = 14;
        if (!picture_.isNull()) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawPixmap(QRect((width() - side) / 2, 1, side, side),
                               isEnabled() ? picture_ : DisabledPicture());
        }
        const QRect captionBox(0, side + 1, width(), height() - side - 1);
        painter.setFont(font());
        painter.drawItemText(captionBox, Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic, palette(),
                             isEnabled(), text(), QPalette::ButtonText);
    }

private:
    const QPixmap& DisabledPicture() {
        if (disabledPicture_.isNull()) {
            QStyleOption option;
            option.initFrom(this);
            disabledPicture_ = style()->generatedIconPixmap(QIcon::Disabled, picture_, &option);
        }
        return disabledPicture_;
    }

    QPixmap picture_;
    QPixmap disabledPicture_;
};

} // namespace

QToolButton* ToolbarButton(QWidget* parent, const char* name, int left, const QString& caption,
                           Picture picture) {
    auto* b = new PictureOverCaptionButton(parent, picture);
    b->setObjectName(name);
    b->setText(caption);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setIconSize(QSize(14, 14));
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    // 26 pixels high as designed at 96 dpi, taller where the display's font needs it for the caption's
    // lower part (a "p" of "Imprime"); the strips leave room below their buttons.
    b->setGeometry(left, 0, 65, std::max(26, 15 + QFontMetrics(f).height()));
    QPalette p = b->palette();
    p.setColor(QPalette::ButtonText, QColor(0, 0, 0x80));
    b->setPalette(p);
    return b;
}

} // namespace ui
