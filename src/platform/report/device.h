#pragma once

#include <QSizeF>
#include <QString>
#include <memory>

#include "page.h"

namespace report {

struct DocumentInfo {
    QString documentName;
    QSizeF pageSize; // points
    // Grows while the production runs; a page only refers to fonts added before it.
    std::shared_ptr<const FontTable> fonts;
    // Grows likewise; empty when the layout marks nothing to open.
    std::shared_ptr<const DrillTable> drills;
};

// Where a production's pages go, one at a time as they are finished.
class Device {
public:
    virtual ~Device() = default;
    virtual void BeginDocument(const DocumentInfo& info) = 0;
    virtual void AddPage(Page&& page) = 0;
    virtual void EndDocument() = 0;
};

} // namespace report
