/*
 * Holds the side, pen width, style and colour of a rule, which Render reads each time it adds the
 * rule to a block, so a change shows from the next rendering on.
 */
#pragma once

#include <QColor>

#include "element.h"

namespace report {

// A rule along one side of the element's box.
class Line : public Element {
public:
    enum class Position { Top, Bottom, Left, Right };

    using Element::Element;

    Position LinePosition() const { return position_; }
    // Top and Bottom span the box's width, Left and Right its height.
    void SetPosition(Position position) { position_ = position; }
    // Pen width in points.
    double Weight() const { return weight_; }
    void SetWeight(double weight) { weight_ = weight; }
    Qt::PenStyle Style() const { return style_; }
    void SetStyle(Qt::PenStyle style) { style_ = style; }
    QColor Color() const { return color_; }
    void SetColor(QColor color) { color_ = color; }

    double Render(RenderContext& context, Block& block, double shift) override;

private:
    Position position_ = Position::Top;
    double weight_ = 0.75;
    Qt::PenStyle style_ = Qt::SolidLine;
    QColor color_ = Qt::black;
};

} // namespace report
