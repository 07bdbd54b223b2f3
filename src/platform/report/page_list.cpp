/*
 * Holds a finished document in memory so that it can be drawn as images or replayed to other
 * devices as often as needed. BeginDocument drops earlier pages and shares the font and drill
 * tables with the producer, which may still be filling them.
 */
#include "page_list.h"

#include <QPainter>
#include <cmath>

#include "page_painter.h"

namespace report {

void PageList::BeginDocument(const DocumentInfo& info) {
    pages_.clear();
    documentName_ = info.documentName;
    fonts_ = info.fonts;
    drills_ = info.drills ? info.drills : std::make_shared<DrillTable>();
}

void PageList::SendTo(Device& device) const {
    device.BeginDocument({documentName_, pages_.empty() ? QSizeF() : pages_.front().size, fonts_, drills_});
    // AddPage takes its page by rvalue, so a copy is handed over and the kept pages survive.
    for (const Page& page : pages_)
        device.AddPage(Page(page));
    device.EndDocument();
}

void PageList::Clear() {
    pages_.clear();
    fonts_ = std::make_shared<FontTable>();
    drills_ = std::make_shared<DrillTable>();
}

QImage PageList::Render(int index, double scale) const {
    const Page& page = At(index);
    // At least one pixel each way: a zero-sized QImage is null and cannot be painted on.
    QImage image(std::max(1, static_cast<int>(std::lround(page.size.width() * scale))),
                 std::max(1, static_cast<int>(std::lround(page.size.height() * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    PagePainter(painter, *fonts_, scale).Paint(page);
    return image;
}

} // namespace report
