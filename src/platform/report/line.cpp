/*
 * Turns the chosen side of the element's box into one LineItem and reports the bottom of the whole
 * box, whichever side is drawn.
 */
#include "line.h"

namespace report {

double Line::Render(RenderContext& context, Block& block, double shift) {
    const QRectF box = BoxInPoints(context, shift);
    // A pen inks both sides of its path, so the path moves inwards by half: weight 1 at top 10
    // runs at 10.5 and covers 10 to 11.
    const double half = weight_ / 2;
    QPointF from;
    QPointF to;
    switch (position_) {
    case Position::Top:
        from = {box.left(), box.top() + half};
        to = {box.right(), box.top() + half};
        break;
    case Position::Bottom:
        from = {box.left(), box.bottom() - half};
        to = {box.right(), box.bottom() - half};
        break;
    case Position::Left:
        from = {box.left() + half, box.top()};
        to = {box.left() + half, box.bottom()};
        break;
    case Position::Right:
        from = {box.right() - half, box.top()};
        to = {box.right() - half, box.bottom()};
        break;
    }
    block.items.emplace_back(LineItem{from, to, weight_, color_.rgba(), style_});
    return box.bottom();
}

} // namespace report
