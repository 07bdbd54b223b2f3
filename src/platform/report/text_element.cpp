#include "text_element.h"

namespace report {

double TextElement::Render(RenderContext& context, Block& block, double shift) {
    const QString text = Text(context);
    QRectF box = BoxInPoints(context, shift);
    double textWidth = 0;
    if (!text.isEmpty() && (autoSize_ || alignment_ != Alignment::Left)) {
        textWidth = context.metrics->Width(font_, text);
    }
    if (autoSize_) {
        box.setWidth(textWidth);
    }
    if (!transparent_) {
        block.items.emplace_back(RectItem{box, true, background_.rgba(), 0, 0});
    }
    if (text.isEmpty()) {
        return box.bottom();
    }
    double x = box.left();
    if (alignment_ == Alignment::Right) {
        x = box.right() - textWidth;
    } else if (alignment_ == Alignment::Center) {
        x = box.left() + (box.width() - textWidth) / 2;
    }
    const double baseline = box.top() + context.metrics->Ascent(font_);
    block.items.emplace_back(TextItem{{x, baseline}, text, context.fonts->IndexOf(font_), color_.rgba()});
    return box.bottom();
}

} // namespace report
