#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>
#include <vector>

namespace report {

// The widget inside the viewer's scroll area: one page image surrounded by dead space.
class PageCanvas : public QWidget {
    Q_OBJECT
public:
    explicit PageCanvas(QWidget* parent);

    void SetImage(QImage image);
    void SetDeadSpace(int pixels);
    int DeadSpace() const { return deadSpace_; }
    void SetBackground(QColor color);
    // Found texts to mark on the page, in pixels of the page image; `current` (an index into `boxes`, or
    // -1) is the one the find bar stands on and gets the stronger colour.
    void SetHighlights(std::vector<QRect> boxes, int current);
    const std::vector<QRect>& Highlights() const { return highlights_; }
    int CurrentHighlight() const { return currentHighlight_; }
    // The figure the keyboard stands on (pixels of the page image; empty for none), framed.
    void SetFocusBox(QRect box);
    QRect FocusBox() const { return focusBox_; }
    // Where the page image starts inside the canvas.
    QPoint PageOrigin() const { return {deadSpace_, deadSpace_}; }

signals:
    // A double click on the page, in pixels of the page image.
    void pageDoubleClicked(QPoint position);
    // A click on the page, in pixels of the page image.
    void pageClicked(QPoint position);
    // Enter while the canvas has the keyboard.
    void enterPressed();

public:
    static QColor HighlightColor() { return {255, 225, 0, 110}; }
    static QColor CurrentHighlightColor() { return {255, 120, 0, 150}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Resize();

    QImage image_;
    int deadSpace_ = 30;
    QColor background_;
    std::vector<QRect> highlights_;
    int currentHighlight_ = -1;
    QRect focusBox_;
};

} // namespace report
