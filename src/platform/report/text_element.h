#pragma once

#include <QColor>

#include "element.h"
#include "report_font.h"

namespace report {

// A single line of text in the element's box: labels, data texts, sums and system variables.
class TextElement : public Element {
public:
    using Element::Element;

    const FontSpec& Font() const { return font_; }
    void SetFont(FontSpec font) { font_ = std::move(font); }
    Alignment TextAlignment() const { return alignment_; }
    void SetAlignment(Alignment alignment) { alignment_ = alignment; }
    QColor TextColor() const { return color_; }
    void SetTextColor(QColor color) { color_ = color; }
    // An opaque element paints its box in the background colour first.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool transparent) { transparent_ = transparent; }
    QColor BackgroundColor() const { return background_; }
    void SetBackgroundColor(QColor color) { background_ = color; }
    // Auto size: the box is as wide as the text; otherwise the width is fixed.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize) { autoSize_ = autoSize; }

    // A drillable text records where its value came from, so that a reader of the pages can open it.
    bool Drillable() const { return drillable_; }
    void SetDrillable(bool drillable) { drillable_ = drillable; }

    double Render(RenderContext& context, Block& block, double shift) override;

    // The text as it prints now.
    virtual QString Text(RenderContext& context) = 0;

protected:
    // Non-zero for a text that prints only when it differs from the one before it on the page.
    virtual int RepeatKey() const { return 0; }
    // Where the text printed now comes from: by default the element alone, at the main data's row.
    virtual DrillPoint Source(RenderContext& context) const;

private:
    FontSpec font_;
    Alignment alignment_ = Alignment::Left;
    QColor color_ = Qt::black;
    bool transparent_ = true;
    QColor background_ = Qt::white;
    bool autoSize_ = false;
    bool drillable_ = false;
};

} // namespace report
