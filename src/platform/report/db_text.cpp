/*
 * Prints a field of its own pipeline or, when none is set, of the context's, and reports the
 * current row as the figure's origin.
 */
#include "db_text.h"

#include <atomic>

#include "field_text.h"
#include "pipeline.h"

namespace report {

DBText::DBText(QString name, QString field) : TextElement(std::move(name)), field_(std::move(field)) {
    // Shared by all instances and atomic, so each constructed element draws its own key, even
    // across threads.
    static std::atomic<int> next{1};
    repeatKey_ = next++;
}

QString DBText::Text(RenderContext& context) {
    Pipeline* source = pipeline_ != nullptr ? pipeline_ : context.pipeline;
    if (source == nullptr)
        return {};
    QVariant value = source->FieldValue(field_);
    // Replaced before formatting, so blankWhenZero_ applies to nulls as well.
    if (nullPrintsZero_ && (!value.isValid() || value.isNull()))
        value = 0.0;
    return FieldText(value, displayFormat_, blankWhenZero_);
}

DrillPoint DBText::Source(RenderContext& context) const {
    const Pipeline* source = pipeline_ != nullptr ? pipeline_ : context.pipeline;
    const int row = source != nullptr ? source->RowIndex() : -1;
    return {Name(), field_, row, row};
}

} // namespace report
