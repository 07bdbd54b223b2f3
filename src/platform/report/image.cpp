/*
 * Keeps a picture and, at render time, derives a target rectangle from the box and the stretch,
 * aspect and centre flags, then adds it to the block with a shared pointer to the same pixels.
 */
#include "image.h"

#include "units.h"

namespace report {

void Image::SetImage(const QImage& image) {
    if (image.isNull()) {
        image_.reset();
    } else {
        image_ = std::make_shared<const QImage>(image);
    }
}

double Image::Render(RenderContext& context, Block& block, double shift) {
    const QRectF box = BoxInPoints(context, shift);
    if (IsEmpty()) {
        return box.bottom();
    }
    QSizeF size = box.size();
    if (!stretch_) {
        // An image that carries no resolution counts as 96 dots per inch, so 192 pixels come out 2
        // inches wide.
        const double dpmX = image_->dotsPerMeterX() > 0 ? image_->dotsPerMeterX() : 96 / 0.0254;
        const double dpmY = image_->dotsPerMeterY() > 0 ? image_->dotsPerMeterY() : 96 / 0.0254;
        size = {image_->width() / dpmX / 0.0254 * kPointsPerInch,
                image_->height() / dpmY / 0.0254 * kPointsPerInch};
    } else if (keepAspect_) {
        size = QSizeF(image_->size()).scaled(box.size(), Qt::KeepAspectRatio);
    }
    QRectF target(box.topLeft(), size);
    if (center_) {
        target.moveCenter(box.center());
    }
    block.items.emplace_back(ImageItem{target, image_});
    return box.bottom();
}

} // namespace report
