/*
 * Draws a rectangle by adding one RectItem to the block, and returns its bottom edge.
 */
#include "shape.h"

namespace report {

double Shape::Render(RenderContext& context, Block& block, double shift) {
    const QRectF box = BoxInPoints(context, shift);
    block.items.emplace_back(RectItem{box, filled_, fill_.rgba(), outline_, outlineColor_.rgba()});
    return box.bottom();
}

} // namespace report
