#pragma once

#include <QImage>
#include <memory>
#include <vector>

#include "device.h"

namespace report {

// Keeps every page of a production: the screen device the viewer shows, and what tests inspect.
class PageList : public Device {
public:
    void BeginDocument(const DocumentInfo& info) override;
    void AddPage(Page&& page) override { pages_.push_back(std::move(page)); }
    void EndDocument() override {}

    int Count() const { return static_cast<int>(pages_.size()); }
    const Page& At(int index) const { return pages_.at(static_cast<std::size_t>(index)); }
    const std::vector<Page>& Pages() const { return pages_; }
    const FontTable& Fonts() const { return *fonts_; }
    const DrillTable& Drills() const { return *drills_; }
    // Sends the kept pages, as one document, to another device.
    void SendTo(Device& device) const;
    const QString& DocumentName() const { return documentName_; }
    void Clear();

    // The page as an image at `scale` pixels per point, on white.
    QImage Render(int index, double scale) const;

private:
    QString documentName_;
    std::shared_ptr<const FontTable> fonts_ = std::make_shared<FontTable>();
    std::shared_ptr<const DrillTable> drills_ = std::make_shared<DrillTable>();
    std::vector<Page> pages_;
};

} // namespace report
