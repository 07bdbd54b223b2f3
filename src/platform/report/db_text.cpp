#include "db_text.h"

#include "field_text.h"
#include "pipeline.h"

namespace report {

QString DBText::Text(RenderContext& context) {
    Pipeline* source = pipeline_ != nullptr ? pipeline_ : context.pipeline;
    QString text =
        source != nullptr ? FieldText(source->FieldValue(field_), displayFormat_, blankWhenZero_) : QString();
    if (suppressRepeated_) {
        if (lastText_ && *lastText_ == text) {
            return {};
        }
        lastText_ = text;
    }
    return text;
}

} // namespace report
