/*
 * Shows one page image inside a margin and turns mouse and key input into signals. Setters store
 * state and ask for a repaint, and paintEvent draws everything afresh from that state. Highlights,
 * the focus box and reported positions are all in image pixels, so PageOrigin is added when
 * painting and subtracted when reading the mouse.
 */
#include "page_canvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace report {

PageCanvas::PageCanvas(QWidget* parent) : QWidget(parent), background_(palette().color(QPalette::Mid)) {
    // A click on a figure gives the canvas the keyboard, so that Enter opens that figure.
    setFocusPolicy(Qt::ClickFocus);
}

void PageCanvas::SetFocusBox(QRect box) {
    focusBox_ = box;
    update();
}

void PageCanvas::mousePressEvent(QMouseEvent* event) {
    const QPoint onPage = event->position().toPoint() - PageOrigin();
    // Clicks in the margin emit nothing. In a double click Qt delivers the first press here, so
    // pageClicked comes before pageDoubleClicked.
    if (!image_.isNull() && image_.rect().contains(onPage))
        emit pageClicked(onPage);
    QWidget::mousePressEvent(event);
}

void PageCanvas::keyPressEvent(QKeyEvent* event) {
    // Enter counts only while a figure is framed; otherwise the key goes on to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !focusBox_.isEmpty()) {
        emit enterPressed();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PageCanvas::SetImage(QImage image) {
    image_ = std::move(image);
    Resize();
    update();
}

void PageCanvas::SetDeadSpace(int pixels) {
    deadSpace_ = pixels;
    Resize();
}

void PageCanvas::SetBackground(QColor color) {
    background_ = color;
    update();
}

void PageCanvas::SetHighlights(std::vector<QRect> boxes, int current) {
    highlights_ = std::move(boxes);
    currentHighlight_ = current;
    update();
}

void PageCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint onPage = event->position().toPoint() - PageOrigin();
    if (!image_.isNull() && image_.rect().contains(onPage)) {
        emit pageDoubleClicked(onPage);
        event->accept();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void PageCanvas::Resize() {
    // The margin counts twice per direction: an 800 by 1000 image with 30 pixels of dead space
    // needs 860 by 1060. Without an image the size stays invalid and the canvas shrinks to
    // nothing.
    const QSize size = image_.isNull() ? QSize() : image_.size() + QSize(2 * deadSpace_, 2 * deadSpace_);
    setFixedSize(size.isValid() ? size : QSize(0, 0));
}

void PageCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), background_);
    if (!image_.isNull()) {
        // The shadow is painted first, so the image covers all but 3 pixels at its right and
        // bottom.
        painter.fillRect(QRect(QPoint(deadSpace_ + 3, deadSpace_ + 3), image_.size()), Qt::darkGray);
        painter.drawImage(QPoint(deadSpace_, deadSpace_), image_);
        // Translucent, so the found text stays readable under its mark.
        for (int i = 0; i < static_cast<int>(highlights_.size()); ++i)
            painter.fillRect(highlights_[static_cast<std::size_t>(i)].translated(PageOrigin()),
                             i == currentHighlight_ ? CurrentHighlightColor() : HighlightColor());
        if (!focusBox_.isEmpty()) {
            painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DashLine));
            painter.setBrush(Qt::NoBrush);
            // drawRect's outline reaches one pixel past the rectangle's width, so a box over
            // columns 10 to 59 gets its sides at 8 and 61, clear of the figure.
            painter.drawRect(focusBox_.translated(PageOrigin()).adjusted(-2, -1, 1, 0));
        }
    }
}

} // namespace report
