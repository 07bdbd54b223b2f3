#include "text_metrics.h"

namespace report {

namespace {
// Metrics are taken at a large pixel size so that no rounding of advances shows at report sizes.
constexpr double kMeasureScale = 16.0;
} // namespace

const QFontMetricsF& TextMetrics::MetricsOf(const FontSpec& font) {
    for (const Entry& e : cache_) {
        if (e.spec == font) {
            return *e.metrics;
        }
    }
    cache_.push_back({font, std::make_unique<QFontMetricsF>(ToQFont(font, font.pointSize * kMeasureScale))});
    return *cache_.back().metrics;
}

double TextMetrics::Width(const FontSpec& font, const QString& text) {
    return MetricsOf(font).horizontalAdvance(text) / kMeasureScale;
}

double TextMetrics::Ascent(const FontSpec& font) {
    return MetricsOf(font).ascent() / kMeasureScale;
}

double TextMetrics::LineSpacing(const FontSpec& font) {
    return MetricsOf(font).lineSpacing() / kMeasureScale;
}

} // namespace report
