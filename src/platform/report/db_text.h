#pragma once

#include <optional>

#include "text_element.h"

namespace report {

class Pipeline;

// A field of the current row.
class DBText : public TextElement {
public:
    explicit DBText(QString name = {}, QString field = {})
        : TextElement(std::move(name)), field_(std::move(field)) {}

    const QString& DataField() const { return field_; }
    void SetDataField(QString field) { field_ = std::move(field); }
    // Another pipeline than the report's main data (read at its current row).
    void SetPipeline(Pipeline* pipeline) { pipeline_ = pipeline; }
    const QString& DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(QString format) { displayFormat_ = std::move(format); }
    bool BlankWhenZero() const { return blankWhenZero_; }
    void SetBlankWhenZero(bool blank) { blankWhenZero_ = blank; }
    // Prints only when the text differs from the one printed on the line before.
    bool SuppressRepeatedValues() const { return suppressRepeated_; }
    void SetSuppressRepeatedValues(bool suppress) { suppressRepeated_ = suppress; }

    QString Text(RenderContext& context) override;
    void ResetForProduction() override { lastText_.reset(); }

private:
    QString field_;
    Pipeline* pipeline_ = nullptr;
    QString displayFormat_;
    bool blankWhenZero_ = false;
    bool suppressRepeated_ = false;
    std::optional<QString> lastText_;
};

} // namespace report
