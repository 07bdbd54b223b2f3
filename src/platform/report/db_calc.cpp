/*
 * Adds up a field row by row and remembers the first and last row since the restart, which Source
 * reports as the figure's origin.
 */
#include "db_calc.h"

#include "field_text.h"
#include "pipeline.h"

namespace report {

void DBCalc::Accumulate(const Pipeline& pipeline) {
    sum_ += pipeline.FieldAsFloat(field_);
    const int row = pipeline.RowIndex();
    if (firstRow_ < 0)
        firstRow_ = row;
    lastRow_ = row;
}

DrillPoint DBCalc::Source(RenderContext&) const {
    return {Name(), field_, firstRow_, lastRow_};
}

QString DBCalc::Text(RenderContext&) {
    return NumberText(sum_, displayFormat_, blankWhenZero_);
}

} // namespace report
