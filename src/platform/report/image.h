#pragma once

#include <QImage>
#include <memory>

#include "element.h"

namespace report {

class Image : public Element {
public:
    using Element::Element;

    void SetImage(const QImage& image);
    void Clear() { image_.reset(); }
    bool IsEmpty() const { return !image_ || image_->isNull(); }
    const QImage* Picture() const { return image_.get(); }

    // Stretch: drawn to the box, keeping proportions only when asked. Centre: placed in the middle of
    // the box when it does not fill it.
    bool Stretch() const { return stretch_; }
    void SetStretch(bool stretch) { stretch_ = stretch; }
    bool MaintainAspectRatio() const { return keepAspect_; }
    void SetMaintainAspectRatio(bool keep) { keepAspect_ = keep; }
    bool Center() const { return center_; }
    void SetCenter(bool center) { center_ = center; }

    double Render(RenderContext& context, Block& block, double shift) override;

private:
    std::shared_ptr<const QImage> image_;
    bool stretch_ = true;
    bool keepAspect_ = false;
    bool center_ = true;
};

} // namespace report
