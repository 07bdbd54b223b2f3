#include "db_calc.h"

#include "field_text.h"
#include "pipeline.h"

namespace report {

void DBCalc::Accumulate(const Pipeline& pipeline) {
    sum_ += pipeline.FieldAsFloat(field_);
}

QString DBCalc::Text(RenderContext&) {
    return NumberText(sum_, displayFormat_, blankWhenZero_);
}

} // namespace report
