#include "text_element.h"

#include "pipeline.h"

namespace report {

namespace {

// The part of `text` that fits in `width`: what a reader sees of a text clipped at its box, cut at whole
// characters on the side away from the alignment (both sides when centred).
QString FittingPart(TextMetrics& metrics, const FontSpec& font, const QString& text, double width,
                    Alignment alignment) {
    auto fits = [&](qsizetype keep) {
        const qsizetype cut = text.size() - keep;
        QString part = alignment == Alignment::Left    ? text.left(keep)
                       : alignment == Alignment::Right ? text.right(keep)
                                                       : text.mid(cut / 2, keep);
        return metrics.Width(font, part) <= width;
    };
    qsizetype low = 0, high = text.size(); // fits(low) holds; the answer lies in [low, high]
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (fits(mid))
            low = mid;
        else
            high = mid - 1;
    }
    const qsizetype cut = text.size() - low;
    return alignment == Alignment::Left    ? text.left(low)
           : alignment == Alignment::Right ? text.right(low)
                                           : text.mid(cut / 2, low);
}

constexpr double kFitTolerance = 0.01; // points

} // namespace

double TextElement::Render(RenderContext& context, Block& block, double shift) {
    QString text = Text(context);
    QRectF box = BoxInPoints(context, shift);
    double textWidth = 0;
    if (!text.isEmpty()) {
        textWidth = context.metrics->Width(font_, text);
    }
    if (autoSize_) {
        box.setWidth(textWidth);
    } else if (textWidth > box.width() + kFitTolerance) {
        // A fixed box clips its text, so a long name never prints over the next column.
        text = FittingPart(*context.metrics, font_, text, box.width() + kFitTolerance, alignment_);
        textWidth = context.metrics->Width(font_, text);
    }
    if (!transparent_) {
        block.items.emplace_back(RectItem{box, true, background_.rgba(), 0, 0});
    }
    const int repeatKey = RepeatKey();
    if (text.isEmpty() && repeatKey == 0) {
        return box.bottom();
    }
    double x = box.left();
    if (alignment_ == Alignment::Right) {
        x = box.right() - textWidth;
    } else if (alignment_ == Alignment::Center) {
        x = box.left() + (box.width() - textWidth) / 2;
    }
    const double baseline = box.top() + context.metrics->Ascent(font_);
    const int drill = drillable_ && context.drills != nullptr ? context.drills->Add(Source(context)) : -1;
    block.items.emplace_back(
        TextItem{{x, baseline}, text, context.fonts->IndexOf(font_), color_.rgba(), repeatKey, drill});
    return box.bottom();
}

DrillPoint TextElement::Source(RenderContext& context) const {
    const int row = context.pipeline != nullptr ? context.pipeline->RowIndex() : -1;
    return {Name(), QString(), row, row};
}

} // namespace report
