/*
 * Draws a page's items in their stored order, so later ones cover earlier ones, turning points
 * into device pixels by the scale and then the offset. Fonts are converted once per painter and
 * kept across pages, while pen and brush are shared by all item kinds, so each kind sets what it
 * needs.
 */
#include "page_painter.h"

#include <QPaintDevice>

namespace report {

PagePainter::PagePainter(QPainter& painter, const FontTable& fonts, double scale, QPointF offset)
    : painter_(painter), fonts_(fonts), scale_(scale), offset_(offset),
      pointsPerDevicePixel_(72.0 / painter.device()->logicalDpiY()) {}

const QFont& PagePainter::DeviceFont(int index) {
    // Fills the cache up to the wanted index, so position n is always font n of the table. At 96
    // dpi a 10 point font with scale 2 is asked for as 10 * 2 * 0.75 = 15 points, which the device
    // makes 20 pixels.
    while (static_cast<int>(deviceFonts_.size()) <= index) {
        const FontSpec& spec = fonts_.At(static_cast<int>(deviceFonts_.size()));
        // The device turns points into pixels with its own resolution; the font must come out at
        // spec size times the page scale in device pixels.
        deviceFonts_.push_back(ToQFontAtPoints(spec, spec.pointSize * scale_ * pointsPerDevicePixel_));
    }
    return deviceFonts_[static_cast<std::size_t>(index)];
}

void PagePainter::Paint(const Page& page) {
    const auto at = [&](QPointF p) { return QPointF(p.x() * scale_, p.y() * scale_) + offset_; };
    const auto rect = [&](const QRectF& r) { return QRectF(at(r.topLeft()), r.size() * scale_); };
    // Forces the first text of each page to set its font, whatever the painter was given in
    // between.
    currentFont_ = -1;
    for (const PageItem& item : page.items) {
        if (const auto* text = std::get_if<TextItem>(&item)) {
            if (text->font != currentFont_) {
                painter_.setFont(DeviceFont(text->font));
                currentFont_ = text->font;
            }
            // Lines and boxes leave their own pen behind; after a box without outline, text would
            // not show at all.
            if (painter_.pen().color().rgba() != text->color || painter_.pen().style() != Qt::SolidLine) {
                painter_.setPen(QColor::fromRgba(text->color));
            }
            painter_.drawText(at(text->origin), text->text);
        } else if (const auto* line = std::get_if<LineItem>(&item)) {
            QPen pen(QColor::fromRgba(line->color), line->weight * scale_, line->style, Qt::FlatCap);
            painter_.setPen(pen);
            painter_.drawLine(at(line->from), at(line->to));
        } else if (const auto* box = std::get_if<RectItem>(&item)) {
            // A QPen of width 0 still draws a one-pixel line, so no outline needs NoPen.
            painter_.setPen(box->outline > 0
                                ? QPen(QColor::fromRgba(box->outlineColor), box->outline * scale_)
                                : QPen(Qt::NoPen));
            painter_.setBrush(box->filled ? QBrush(QColor::fromRgba(box->fill)) : QBrush(Qt::NoBrush));
            painter_.drawRect(rect(box->rect));
            painter_.setBrush(Qt::NoBrush);
        } else if (const auto* image = std::get_if<ImageItem>(&item)) {
            painter_.drawImage(rect(image->rect), *image->image);
        }
    }
}

} // namespace report
