#pragma once

#include <QStringList>

#include "element.h"
#include "report_font.h"

namespace report {

class Pipeline;

// Several lines of text, wrapped at word boundaries to the box width. Empty lines are kept. With
// stretch on, the memo grows downwards and its band with it. The text is either fixed or a field.
class Memo : public Element {
public:
    using Element::Element;

    const QString& Lines() const { return text_; }
    void SetLines(QString text) { text_ = std::move(text); }
    const QString& DataField() const { return field_; }
    void SetDataField(QString field) { field_ = std::move(field); }
    void SetPipeline(Pipeline* pipeline) { pipeline_ = pipeline; }

    const FontSpec& Font() const { return font_; }
    void SetFont(FontSpec font) { font_ = std::move(font); }
    Alignment TextAlignment() const { return alignment_; }
    void SetAlignment(Alignment alignment) { alignment_ = alignment; }
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool wrap) { wordWrap_ = wrap; }
    bool Stretch() const { return stretch_; }
    void SetStretch(bool stretch) { stretch_ = stretch; }

    double Render(RenderContext& context, Block& block, double shift) override;
    bool CanStretch() const override { return stretch_; }

    // The printed lines for a box `width` points wide.
    static QStringList Wrap(const QString& text, double width, const FontSpec& font, TextMetrics& metrics);

private:
    QString text_;
    QString field_;
    Pipeline* pipeline_ = nullptr;
    FontSpec font_;
    Alignment alignment_ = Alignment::Left;
    bool wordWrap_ = true;
    bool stretch_ = true;
};

} // namespace report
