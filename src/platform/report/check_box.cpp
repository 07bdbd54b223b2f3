/*
 * Draws the largest square that fits the box, at its left edge and centred vertically, with a
 * two-stroke mark when checked.
 */
#include "check_box.h"

#include <algorithm>

namespace report {

double CheckBox::Render(RenderContext& context, Block& block, double shift) {
    const QRectF box = BoxInPoints(context, shift);
    const double side = std::min(box.width(), box.height());
    const QRectF square(box.left(), box.top() + (box.height() - side) / 2, side, side);
    // Grows with the square but never below half a point: a side of 14 gives 1, a side of 5 gives
    // 0.5.
    const double pen = std::max(0.5, side / 14);
    block.items.emplace_back(RectItem{square, false, 0, pen, 0xff000000});
    if (checked_) {
        // Maps fractions of the side to points, so the mark scales with the square.
        const auto at = [&](double x, double y) {
            return QPointF(square.left() + x * side, square.top() + y * side);
        };
        block.items.emplace_back(
            LineItem{at(0.2, 0.55), at(0.42, 0.78), pen * 1.5, 0xff000000, Qt::SolidLine});
        block.items.emplace_back(
            LineItem{at(0.42, 0.78), at(0.82, 0.22), pen * 1.5, 0xff000000, Qt::SolidLine});
    }
    return box.bottom();
}

} // namespace report
