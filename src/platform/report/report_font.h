#pragma once

#include <QFont>
#include <QString>

namespace report {

// A font as a report states it. The family names the layouts use (Arial, Verdana, Tahoma,
// "MS Sans Serif") are left to fontconfig, which maps them to metric-compatible free fonts.
struct FontSpec {
    QString family = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const FontSpec&) const = default;
};

// The font at `pixelSize` device pixels per em. Hinting is off so that advances scale linearly and the
// widths measured at layout hold on every device.
QFont ToQFont(const FontSpec& spec, double pixelSize);
// The same at a point size that the paint device converts with its own resolution.
QFont ToQFontAtPoints(const FontSpec& spec, double pointSize);

} // namespace report
