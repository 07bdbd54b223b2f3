#pragma once

#include "text_element.h"

namespace report {

class Group;
class Pipeline;

// A running sum of a field of the report's main data: over the whole list, or restarted each time the
// given group starts anew.
class DBCalc : public TextElement {
public:
    explicit DBCalc(QString name = {}, QString field = {})
        : TextElement(std::move(name)), field_(std::move(field)) {}

    const QString& DataField() const { return field_; }
    void SetDataField(QString field) { field_ = std::move(field); }
    const QString& DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(QString format) { displayFormat_ = std::move(format); }
    bool BlankWhenZero() const { return blankWhenZero_; }
    void SetBlankWhenZero(bool blank) { blankWhenZero_ = blank; }
    Group* ResetGroup() const { return resetGroup_; }
    void SetResetGroup(Group* group) { resetGroup_ = group; }

    double Value() const { return sum_; }
    void Accumulate(const Pipeline& pipeline);
    void Restart() {
        sum_ = 0;
        firstRow_ = lastRow_ = -1;
    }

    QString Text(RenderContext& context) override;
    void ResetForProduction() override { Restart(); }

protected:
    DrillPoint Source(RenderContext& context) const override;

private:
    QString field_;
    QString displayFormat_;
    bool blankWhenZero_ = false;
    Group* resetGroup_ = nullptr;
    double sum_ = 0;
    // The rows summed since the last restart.
    int firstRow_ = -1;
    int lastRow_ = -1;
};

} // namespace report
