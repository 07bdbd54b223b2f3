#pragma once

#include <QFontMetricsF>
#include <QString>
#include <memory>
#include <vector>

#include "report_font.h"

namespace report {

// Measures text in points for layout. Measuring happens here only, once per production, so the screen,
// the printer and the PDF file agree on every width and line break.
class TextMetrics {
public:
    double Width(const FontSpec& font, const QString& text);
    double Ascent(const FontSpec& font);
    double LineSpacing(const FontSpec& font);

private:
    struct Entry {
        FontSpec spec;
        std::unique_ptr<QFontMetricsF> metrics;
    };
    const QFontMetricsF& MetricsOf(const FontSpec& font);

    std::vector<Entry> cache_;
};

} // namespace report
