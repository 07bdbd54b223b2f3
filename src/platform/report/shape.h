#pragma once

#include <QColor>

#include "element.h"

namespace report {

// A rectangle, filled or not, with an outline or none.
class Shape : public Element {
public:
    using Element::Element;

    QColor FillColor() const { return fill_; }
    void SetFillColor(QColor color) { fill_ = color; }
    bool Filled() const { return filled_; }
    void SetFilled(bool filled) { filled_ = filled; }
    // Outline width in points; 0 for no outline.
    double OutlineWeight() const { return outline_; }
    void SetOutlineWeight(double weight) { outline_ = weight; }
    QColor OutlineColor() const { return outlineColor_; }
    void SetOutlineColor(QColor color) { outlineColor_ = color; }

    double Render(RenderContext& context, Block& block, double shift) override;

private:
    QColor fill_ = Qt::white;
    bool filled_ = true;
    double outline_ = 0.75;
    QColor outlineColor_ = Qt::black;
};

} // namespace report
