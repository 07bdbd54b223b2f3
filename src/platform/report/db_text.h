#pragma once

#include "text_element.h"

namespace report {

class Pipeline;

// A field of the current row.
class DBText : public TextElement {
public:
    explicit DBText(QString name = {}, QString field = {});

    const QString& DataField() const { return field_; }
    void SetDataField(QString field) { field_ = std::move(field); }
    // Another pipeline than the report's main data (read at its current row).
    void SetPipeline(Pipeline* pipeline) { pipeline_ = pipeline; }
    const QString& DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(QString format) { displayFormat_ = std::move(format); }
    bool BlankWhenZero() const { return blankWhenZero_; }
    void SetBlankWhenZero(bool blank) { blankWhenZero_ = blank; }
    // Prints only when the text differs from the one printed on the line before on the same page: the
    // first line of every page prints it.
    bool SuppressRepeatedValues() const { return suppressRepeated_; }
    void SetSuppressRepeatedValues(bool suppress) { suppressRepeated_ = suppress; }
    // A null value prints as the number zero instead of blank (a total read from a list that may be empty).
    bool NullPrintsZero() const { return nullPrintsZero_; }
    void SetNullPrintsZero(bool zero) { nullPrintsZero_ = zero; }

    QString Text(RenderContext& context) override;

protected:
    int RepeatKey() const override { return suppressRepeated_ ? repeatKey_ : 0; }
    DrillPoint Source(RenderContext& context) const override;

private:
    QString field_;
    Pipeline* pipeline_ = nullptr;
    QString displayFormat_;
    bool blankWhenZero_ = false;
    bool suppressRepeated_ = false;
    bool nullPrintsZero_ = false;
    int repeatKey_;
};

} // namespace report
