#pragma once

#include <QRectF>
#include <QRgb>
#include <QString>
#include <vector>

#include "platform/report/page_list.h"

namespace ctbtest {

// A bar of a chart as a reader sees it: where it stands, its colour and the figure printed at its free
// end (above a bar that rises, below one that falls).
struct ChartBar {
    QRectF rect;
    QRgb color = 0;
    QString figure;
};

// The bars on page `index` (0-based), left to right: the rectangles of the series' colours lower on
// the page than `belowY` (the legend's line, whose colour squares are no bars).
std::vector<ChartBar> ChartBarsOf(const report::PageList& pages, int index, const std::vector<QRgb>& colors,
                                  double belowY);

} // namespace ctbtest
