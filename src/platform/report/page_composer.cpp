/*
 * Stacks blocks down a page with a cursor and passes each page to the device when the next block
 * does not fit. Begin must come first, because it sets the cursor and body top that placing relies
 * on, and Finish sends the last page. While a keep-together level holds, blocks and changes to the
 * repeated headers queue up as events, and ReleaseHeld replays them in order through the same
 * placing code.
 */
#include "page_composer.h"

namespace report {

namespace {
constexpr double kTolerance = 0.01; // points
}

PageComposer::PageComposer(Device& device, QSizeF pageSize, QRectF printable, PageBand header,
                           PageBand footer, double footerHeight)
    : device_(device), pageSize_(pageSize), printable_(printable), header_(std::move(header)),
      footer_(std::move(footer)), footerHeight_(footerHeight) {}

void PageComposer::Begin() {
    StartPage();
}

void PageComposer::Finish() {
    // Held blocks must reach the page before it is sent, or they would be lost.
    while (keepDepth_ > 0) {
        EndKeepTogether();
    }
    FinishPage();
}

void PageComposer::StartPage() {
    page_ = Page{++pageNumber_, pageSize_, {}, {}};
    lastRepeated_.clear();
    cursor_ = printable_.top();
    if (header_) {
        Block header = header_(pageNumber_);
        const double height = header.height;
        PutAt(std::move(header), 0, cursor_);
        cursor_ += height;
    }
    // Copies are placed because the same headers are needed again on later pages.
    for (const Placed& r : repeated_) {
        Block copy = r.block;
        PutAt(std::move(copy), r.x, cursor_);
        cursor_ += r.block.height;
    }
    bodyTop_ = cursor_;
    bodyPlaced_ = false;
}

void PageComposer::FinishPage() {
    if (footer_) {
        PutAt(footer_(pageNumber_), 0, BodyBottom());
    }
    device_.AddPage(std::move(page_));
    page_ = Page{};
}

void PageComposer::PutAt(Block&& block, double x, double y) {
    const QPointF offset(printable_.left() + x, y);
    for (PageItem& item : block.items) {
        if (auto* text = std::get_if<TextItem>(&item); text != nullptr && text->repeatKey != 0) {
            auto [last, first] = lastRepeated_.try_emplace(text->repeatKey, text->text);
            // An empty text is remembered too, so the sequence A, empty, A prints A twice, while
            // A, A prints it once.
            const bool repeated = !first && last->second == text->text;
            last->second = text->text;
            if (repeated || text->text.isEmpty())
                continue;
        }
        Translate(item, offset);
        page_.items.push_back(std::move(item));
    }
}

void PageComposer::PlaceBody(Block&& block, double x) {
    // An empty body takes a block of any height; otherwise one taller than the page would start
    // new pages without ever being placed.
    if (bodyPlaced_ && cursor_ + block.height > BodyBottom() + kTolerance) {
        FinishPage();
        StartPage();
    }
    const double height = block.height;
    const bool content = height > 0 || !block.items.empty();
    // Comes after the possible page change, so the entry lands on the page where its block prints.
    if (!block.outline.isEmpty())
        page_.outline.push_back(std::move(block.outline));
    PutAt(std::move(block), x, cursor_);
    cursor_ += height;
    bodyPlaced_ = bodyPlaced_ || content;
}

void PageComposer::Place(Block&& block, double x) {
    if (holdDepth_ == 0) {
        PlaceBody(std::move(block), x);
        return;
    }
    heldHeight_ += block.height;
    held_.emplace_back(Placed{std::move(block), x});
    // Compares with a whole body, not the space left on this page, because a group that fits on a
    // fresh page can still be kept together.
    if (heldHeight_ > BodyBottom() - bodyTop_ + kTolerance) {
        ReleaseHeld();
    }
}

void PageComposer::PushRepeatedHeader(Block block, double x) {
    if (holdDepth_ > 0) {
        // Queued rather than applied, so that a page started during the replay repeats just the
        // headers in force at that point.
        held_.emplace_back(Pushed{std::move(block), x});
    } else {
        repeated_.push_back({std::move(block), x});
    }
}

void PageComposer::PopRepeatedHeader() {
    if (holdDepth_ > 0) {
        held_.emplace_back(Popped{});
    } else if (!repeated_.empty()) {
        repeated_.pop_back();
    }
}

void PageComposer::BreakPage() {
    if (holdDepth_ > 0) {
        ReleaseHeld();
    }
    if (bodyPlaced_) {
        FinishPage();
        StartPage();
    }
}

void PageComposer::BeginKeepTogether() {
    ++keepDepth_;
    // Inner levels join a hold already running. After an early release the outer level no longer
    // holds, so an inner one starts its own: keepDepth_ 2 gives holdDepth_ 2.
    if (holdDepth_ == 0) {
        holdDepth_ = keepDepth_;
        heldHeight_ = 0;
    }
}

void PageComposer::EndKeepTogether() {
    if (keepDepth_ == 0) {
        return;
    }
    // Differs for inner levels and after an early release, when only the depth goes down.
    if (keepDepth_ == holdDepth_) {
        ReleaseHeld();
    }
    --keepDepth_;
}

void PageComposer::ReleaseHeld() {
    holdDepth_ = 0;
    std::vector<Event> events = std::move(held_);
    held_.clear();
    const double total = heldHeight_;
    heldHeight_ = 0;
    // The group moves to a new page as one when it does not fit here; PlaceBody still breaks
    // between blocks if it exceeds a page.
    if (bodyPlaced_ && cursor_ + total > BodyBottom() + kTolerance) {
        FinishPage();
        StartPage();
    }
    for (Event& e : events) {
        if (auto* placed = std::get_if<Placed>(&e)) {
            PlaceBody(std::move(placed->block), placed->x);
        } else if (auto* pushed = std::get_if<Pushed>(&e)) {
            repeated_.push_back({std::move(pushed->block), pushed->x});
        } else if (!repeated_.empty()) {
            repeated_.pop_back();
        }
    }
}

} // namespace report
