#pragma once

#include <QRectF>
#include <functional>
#include <map>
#include <variant>
#include <vector>

#include "block.h"
#include "device.h"

namespace report {

// Puts laid-out bands on pages one below the other, starts a new page when a band does not fit, and
// hands every finished page to the device at once (so a long report never holds more than one page).
// It also prints the page header and footer, the group headers repeated on every new page, and keeps a
// group together by holding its bands back until the group is complete, or until they are more than a
// page can take: such a group cannot be kept together anyway, so it starts on a new page (unless the
// current one is still empty) and flows on from there, and memory stays that of one page.
class PageComposer {
public:
    using PageBand = std::function<Block(int pageNumber)>;

    PageComposer(Device& device, QSizeF pageSize, QRectF printable, PageBand header, PageBand footer,
                 double footerHeight);

    void Begin();
    void Finish();

    // `x` is added to the items' horizontal positions (a subreport's left edge).
    void Place(Block&& block, double x = 0);
    void PushRepeatedHeader(Block block, double x = 0);
    void PopRepeatedHeader();
    // Ends the current page unless its body is still empty. Bands held to keep a group together are
    // placed first: a page break inside such a group cannot keep it together anyway.
    void BreakPage();
    void BeginKeepTogether();
    void EndKeepTogether();

    int PageNumber() const { return pageNumber_; }

private:
    struct Placed {
        Block block;
        double x;
    };
    struct Pushed {
        Block block;
        double x;
    };
    struct Popped {};
    using Event = std::variant<Placed, Pushed, Popped>;

    void StartPage();
    void FinishPage();
    void PlaceBody(Block&& block, double x);
    void PutAt(Block&& block, double x, double y);
    void ReleaseHeld();
    double BodyBottom() const { return printable_.bottom() - footerHeight_; }

    Device& device_;
    QSizeF pageSize_;
    QRectF printable_;
    PageBand header_;
    PageBand footer_;
    double footerHeight_;

    Page page_;
    int pageNumber_ = 0;
    double cursor_ = 0;
    bool bodyPlaced_ = false;
    std::vector<Placed> repeated_;
    int keepDepth_ = 0;
    int holdDepth_ = 0; // the keep-together level whose bands are held back; 0 when none is
    std::vector<Event> held_;
    double heldHeight_ = 0;
    double bodyTop_ = 0; // where the body starts on the current page
    // Last text of each repeat key on the current page.
    std::map<int, QString> lastRepeated_;
};

} // namespace report
