/*
 * Turns a FontSpec into a QFont sized in pixels or in points, with one shared step for the style.
 */
#include "report_font.h"

#include <cmath>

namespace report {

namespace {
void ApplyStyle(QFont& font, const FontSpec& spec) {
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
}
} // namespace

QFont ToQFont(const FontSpec& spec, double pixelSize) {
    QFont font(spec.family);
    // QFont refuses a pixel size of zero or less: 0.4 rounds to 0 and is raised to 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    ApplyStyle(font, spec);
    return font;
}

QFont ToQFontAtPoints(const FontSpec& spec, double pointSize) {
    QFont font(spec.family);
    font.setPointSizeF(std::max(0.1, pointSize));
    ApplyStyle(font, spec);
    return font;
}

} // namespace report
