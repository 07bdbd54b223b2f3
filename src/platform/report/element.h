#pragma once

#include <QString>

#include "block.h"
#include "render_context.h"

namespace report {

class SubReport;

enum class Alignment { Left, Right, Center };

// Something printed in a band. Geometry is in the report's units, relative to the band's top left
// corner; everything may change between two productions of the same report.
class Element {
public:
    explicit Element(QString name = {}) : name_(std::move(name)) {}
    virtual ~Element() = default;
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    const QString& Name() const { return name_; }
    void SetName(QString name) { name_ = std::move(name); }

    double Left() const { return left_; }
    double Top() const { return top_; }
    double Width() const { return width_; }
    double Height() const { return height_; }
    void SetLeft(double v) { left_ = v; }
    void SetTop(double v) { top_ = v; }
    void SetWidth(double v) { width_ = v; }
    void SetHeight(double v) { height_ = v; }
    void SetGeometry(double left, double top, double width, double height) {
        left_ = left;
        top_ = top;
        width_ = width;
        height_ = height;
    }

    bool Visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }

    // A free number for print-time rules (for example "fetched already").
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

    // Adds the element's items to `block`; `shift` points are taken off the element's top (the part of
    // the band above the block). Returns the bottom the element reached, in points within the block.
    virtual double Render(RenderContext& context, Block& block, double shift) = 0;
    // Clears state kept from one production to the next (sums, last printed values).
    virtual void ResetForProduction() {}
    virtual SubReport* AsSubReport() { return nullptr; }
    // True when the element may make its band taller than designed (a stretching memo).
    virtual bool CanStretch() const { return false; }

protected:
    QRectF BoxInPoints(const RenderContext& context, double shift) const {
        return {context.Pt(left_), context.Pt(top_) - shift, context.Pt(width_), context.Pt(height_)};
    }

private:
    QString name_;
    double left_ = 0;
    double top_ = 0;
    double width_ = 0;
    double height_ = 0;
    bool visible_ = true;
    int tag_ = 0;
};

} // namespace report
