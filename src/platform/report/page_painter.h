#pragma once

#include <QFont>
#include <QPainter>
#include <vector>

#include "page.h"

namespace report {

// Draws a page of the page list on any paint device; `scale` is device pixels per point.
class PagePainter {
public:
    PagePainter(QPainter& painter, const FontTable& fonts, double scale, QPointF offset = {});

    void Paint(const Page& page);

private:
    const QFont& DeviceFont(int index);

    QPainter& painter_;
    const FontTable& fonts_;
    double scale_;
    QPointF offset_;
    double pointsPerDevicePixel_;
    std::vector<QFont> deviceFonts_;
    int currentFont_ = -1;
};

} // namespace report
