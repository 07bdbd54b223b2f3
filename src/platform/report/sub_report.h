#pragma once

#include <memory>

#include "element.h"

namespace report {

class Report;

// A child report printed inline in its band, on its own pipeline. Its page header and footer are not
// used: the pages are the parent's. Elements of the same band below it move down by what it took.
class SubReport : public Element {
public:
    explicit SubReport(QString name = {});
    ~SubReport() override;

    Report& Child() { return *child_; }

    // Printed by the report's production, which flows the child's bands onto the pages.
    double Render(RenderContext& context, Block& block, double shift) override;
    SubReport* AsSubReport() override { return this; }
    void ResetForProduction() override;

private:
    std::unique_ptr<Report> child_;
};

} // namespace report
