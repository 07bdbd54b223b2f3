/*
 * Drives a report's bands over its pipeline and places the resulting blocks on a page composer.
 * Run walks the rows, opening groups from the outside in and closing them from the inside out.
 * PrintBand cuts a band around its subreports and runs a nested producer for each one on the same
 * composer. Elements render from context_, so its page number is refreshed before a band is
 * rendered.
 */
#include "report_producer.h"

#include <algorithm>

#include "db_calc.h"
#include "page_composer.h"
#include "pipeline.h"
#include "report.h"
#include "sub_report.h"

namespace report {

namespace {
constexpr double kTolerance = 0.001;
}

ReportProducer::ReportProducer(Report& report, PageComposer& composer, const RenderContext& context, double x)
    : report_(report), composer_(composer), context_(context), x_(x) {
    // The context is this producer's own copy, so a child can set its pipeline and units without
    // disturbing its parent.
    context_.pipeline = report.DataPipeline();
    context_.units = report.Settings().units;
    for (Band* band : report.Bands()) {
        for (const auto& e : band->Elements()) {
            if (auto* calc = dynamic_cast<DBCalc*>(e.get())) {
                calcs_.push_back(calc);
            }
        }
    }
}

Block ReportProducer::PageBand(Band& band, int pageNumber) {
    context_.pageNumber = pageNumber;
    // The callback runs before the visibility test, so it can still show or hide the band.
    if (band.beforePrint) {
        band.beforePrint(band);
    }
    if (!band.Visible()) {
        return {};
    }
    std::vector<Element*> elements;
    for (const auto& e : band.Elements()) {
        elements.push_back(e.get());
    }
    return RenderSegment(band, elements, 0, context_.Pt(band.Height()));
}

Block ReportProducer::RenderSegment(Band&, const std::vector<Element*>& elements, double start,
                                    double height) {
    Block block;
    block.height = height;
    for (Element* e : elements) {
        if (!e->Visible()) {
            continue;
        }
        const double bottom = e->Render(context_, block, start);
        // Only a stretchable element can enlarge the block; any other that ends below the given
        // height leaves it as it is.
        if (e->CanStretch()) {
            block.height = std::max(block.height, bottom);
        }
    }
    return block;
}

void ReportProducer::PrintBand(Band& band) {
    context_.pageNumber = composer_.PageNumber();
    if (band.beforePrint) {
        band.beforePrint(band);
    }
    if (!band.Visible()) {
        return;
    }
    if (band.StartsNewPage()) {
        composer_.BreakPage();
    }
    std::vector<SubReport*> subreports;
    for (const auto& e : band.Elements()) {
        if (SubReport* sub = e->AsSubReport(); sub != nullptr && sub->Visible()) {
            subreports.push_back(sub);
        }
    }
    std::sort(subreports.begin(), subreports.end(),
              [](const SubReport* a, const SubReport* b) { return a->Top() < b->Top(); });

    // The band is cut at its subreports: the part above each one, the subreport's own flow, and so on.
    // Each part starts where the one before ended, which shifts everything below a subreport down by
    // what the subreport took.
    std::vector<std::vector<Element*>> segments(subreports.size() + 1);
    for (const auto& e : band.Elements()) {
        // Subreports, hidden ones included, stay out of the segments; the visible ones run between
        // them further down.
        if (e->AsSubReport() != nullptr) {
            continue;
        }
        // An element goes below a subreport only if it starts at or under the subreport's bottom:
        // with a subreport at top 10 and height 5, an element at 15 lands in segment 1 and one at
        // 12 stays in segment 0.
        std::size_t segment = 0;
        while (segment < subreports.size() &&
               subreports[segment]->Top() + subreports[segment]->Height() <= e->Top() + kTolerance) {
            ++segment;
        }
        segments[segment].push_back(e.get());
    }
    const double bandHeight = context_.Pt(band.Height());
    double start = 0;
    for (std::size_t i = 0; i < subreports.size(); ++i) {
        const double top = context_.Pt(subreports[i]->Top());
        // In a band 40 high with a subreport at top 10 and height 5, the first part is 10 high and
        // the last 40 - 15 = 25. The max keeps overlapping subreports from giving a negative
        // height.
        composer_.Place(Outlined(band, RenderSegment(band, segments[i], start, std::max(0.0, top - start))),
                        x_);
        ReportProducer child(subreports[i]->Child(), composer_, context_,
                             x_ + context_.Pt(subreports[i]->Left()));
        child.Run();
        // The child may have ended on a later page, and the next part has to render with that
        // page's number.
        context_.pageNumber = composer_.PageNumber();
        start = top + context_.Pt(subreports[i]->Height());
    }
    composer_.Place(
        Outlined(band, RenderSegment(band, segments.back(), start, std::max(0.0, bandHeight - start))), x_);
}

Block ReportProducer::Outlined(const Band& band, Block block) {
    // The insert comes last in the test below, so a printing without content does not use up the
    // band's one outline entry.
    const bool content = block.height > 0 || !block.items.empty();
    if (content && !band.OutlineCaption().isEmpty() && outlined_.insert(&band).second)
        block.outline = band.OutlineCaption();
    return block;
}

QVariant ReportProducer::BreakValue(std::size_t index) const {
    const Group& group = *report_.Groups()[index];
    Pipeline* p = context_.pipeline;
    // Null values compare equal, so a group without a usable break field runs on to the last row
    // unless a group outside it breaks.
    if (p == nullptr || group.BreakField().isEmpty() || !p->HasField(group.BreakField())) {
        return {};
    }
    return p->FieldValue(group.BreakField());
}

void ReportProducer::StartGroup(std::size_t index) {
    Group& group = *report_.Groups()[index];
    groupValues_[index] = BreakValue(index);
    // Sums tied to this group restart before its header renders.
    for (DBCalc* calc : calcs_) {
        if (calc->ResetGroup() == &group) {
            calc->Restart();
        }
    }
    // Begun before the header and ended after the footer, so both belong to what is kept together.
    if (group.KeepTogether()) {
        composer_.BeginKeepTogether();
    }
    Band& header = group.Header();
    if (!group.ReprintHeaderOnNewPage()) {
        PrintBand(header);
        return;
    }
    context_.pageNumber = composer_.PageNumber();
    Block block = PageBand(header, composer_.PageNumber());
    if (header.Visible()) {
        // Outlined works on a copy: the block kept for repeating carries no outline entry, so
        // reprints add none.
        composer_.Place(Outlined(header, Block(block)), x_);
        composer_.PushRepeatedHeader(std::move(block), x_);
    } else {
        // EndGroup pops for any group that reprints its header, so a hidden header still pushes an
        // empty block to keep the pairs matched.
        composer_.PushRepeatedHeader(Block{}, x_);
    }
}

void ReportProducer::EndGroup(std::size_t index) {
    Group& group = *report_.Groups()[index];
    PrintBand(group.Footer());
    if (group.ReprintHeaderOnNewPage()) {
        composer_.PopRepeatedHeader();
    }
    if (group.KeepTogether()) {
        composer_.EndKeepTogether();
    }
}

void ReportProducer::Run() {
    report_.ResetForProduction();
    const std::size_t groupCount = report_.Groups().size();
    groupValues_.assign(groupCount, QVariant());

    Pipeline* p = context_.pipeline;
    bool rows = true;
    if (p != nullptr) {
        p->First();
        rows = !p->Eof();
    }
    if (!rows && !report_.PrintWhenEmpty()) {
        return;
    }
    PrintBand(report_.Title());
    if (rows) {
        for (std::size_t i = 0; i < groupCount; ++i) {
            StartGroup(i);
        }
        for (;;) {
            if (p != nullptr) {
                // The sums take in the row before the detail prints, so a running total there
                // includes its own row.
                for (DBCalc* calc : calcs_) {
                    calc->Accumulate(*p);
                }
            }
            PrintBand(report_.Detail());
            if (p == nullptr) {
                break;
            }
            p->Next();
            if (p->Eof()) {
                break;
            }
            // The outermost changed level breaks together with the levels inside it, even where
            // their own value is the same. With three groups and a change in the second, broken is
            // 1: groups 2 and 1 close, then 1 and 2 open.
            std::size_t broken = 0;
            while (broken < groupCount && BreakValue(broken) == groupValues_[broken]) {
                ++broken;
            }
            if (broken < groupCount) {
                // Footers read the last row of their group.
                p->Prior();
                for (std::size_t i = groupCount; i-- > broken;) {
                    EndGroup(i);
                }
                p->Next();
                for (std::size_t i = broken; i < groupCount; ++i) {
                    StartGroup(i);
                }
            }
        }
        for (std::size_t i = groupCount; i-- > 0;) {
            EndGroup(i);
        }
    }
    PrintBand(report_.Summary());
}

} // namespace report
