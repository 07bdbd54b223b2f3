/*
 * Owns a child report and draws nothing itself: Render only returns the bottom of its box, and a
 * reset passes to the child.
 */
#include "sub_report.h"

#include "report.h"

namespace report {

SubReport::SubReport(QString name) : Element(std::move(name)), child_(std::make_unique<Report>()) {}

SubReport::~SubReport() = default;

double SubReport::Render(RenderContext& context, Block&, double shift) {
    return BoxInPoints(context, shift).bottom();
}

void SubReport::ResetForProduction() {
    child_->ResetForProduction();
}

} // namespace report
