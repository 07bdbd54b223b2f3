#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Resize();

    QImage image_;
    int deadSpace_ = 30;
    QColor background_;
};

} // namespace report
