/*
 * Finds a chart's bars in the drawn items of a report page, with no access to the chart's data. A
 * first pass keeps the filled rectangles of the wanted colours and sorts them by left edge; a
 * second gives each bar the nearest text that is centred over its width. A bar without such a text
 * keeps an empty figure.
 */
#include "chart_bars.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/report/text_metrics.h"

namespace ctbtest {

namespace {

constexpr double kNear = 12; // points between a bar's end and its figure's line, at most

} // namespace

std::vector<ChartBar> ChartBarsOf(const report::PageList& pages, int index, const std::vector<QRgb>& colors,
                                  double belowY) {
    const report::Page& page = pages.At(index);
    report::TextMetrics metrics;
    std::vector<ChartBar> bars;
    for (const report::PageItem& item : page.items) {
        const auto* rect = std::get_if<report::RectItem>(&item);
        if (rect == nullptr || !rect->filled || rect->rect.top() <= belowY ||
            std::find(colors.begin(), colors.end(), rect->fill) == colors.end())
            continue;
        bars.push_back({rect->rect, rect->fill, {}});
    }
    std::sort(bars.begin(), bars.end(),
              [](const ChartBar& a, const ChartBar& b) { return a.rect.left() < b.rect.left(); });
    for (ChartBar& bar : bars) {
        std::optional<double> nearest;
        for (const report::PageItem& item : page.items) {
            const auto* text = std::get_if<report::TextItem>(&item);
            if (text == nullptr)
                continue;
            // The figure is centred on its bar, and may be wider than it.
            const double centre =
                text->origin.x() + metrics.Width(pages.Fonts().At(text->font), text->text) / 2;
            if (centre < bar.rect.left() || centre > bar.rect.right())
                continue;
            const double y = text->origin.y();
            // Page y grows downwards. For a bar from 100 to 200, a text at 95 is 5 away and one at
            // 208 is 8 away; one at 150 gives -50 and is dropped below as lying inside the bar.
            const double distance = y <= bar.rect.top() ? bar.rect.top() - y : y - bar.rect.bottom();
            // At equal distances the text that comes first on the page stays.
            if (distance < 0 || distance > kNear || (nearest && *nearest <= distance))
                continue;
            nearest = distance;
            bar.figure = text->text;
        }
    }
    return bars;
}

} // namespace ctbtest
