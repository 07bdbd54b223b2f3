#pragma once

#include <QVariant>
#include <set>
#include <vector>

#include "block.h"
#include "render_context.h"

namespace report {

class Band;
class DBCalc;
class Element;
class PageComposer;
class Report;

// One run of a report's bands over its pipeline: groups, detail rows, sums, subreports. The main
// report and each subreport get a producer of their own on the same page composer.
class ReportProducer {
public:
    ReportProducer(Report& report, PageComposer& composer, const RenderContext& context, double x);

    void Run();
    // A page header or footer for the given page (nothing when hidden).
    Block PageBand(Band& band, int pageNumber);

private:
    void PrintBand(Band& band);
    Block RenderSegment(Band& band, const std::vector<Element*>& elements, double start, double height);
    // `block` of `band`, carrying the band's outline entry the first time the band prints something.
    Block Outlined(const Band& band, Block block);
    void StartGroup(std::size_t index);
    void EndGroup(std::size_t index);
    QVariant BreakValue(std::size_t index) const;

    Report& report_;
    PageComposer& composer_;
    RenderContext context_;
    double x_;
    std::vector<DBCalc*> calcs_;
    std::set<const Band*> outlined_;
    std::vector<QVariant> groupValues_;
};

} // namespace report
