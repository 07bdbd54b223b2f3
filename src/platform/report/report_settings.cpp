/*
 * Works out the sheet size in points from a paper name or a custom size, applying the orientation
 * last.
 */
#include "report_settings.h"

namespace report {

QSizeF PaperSizeInPoints(const ReportSettings& s) {
    QSizeF portrait;
    const QString name = s.paperName.trimmed().toLower();
    if (name == u"a4") {
        portrait = {ToPoints(210, Units::Millimetres), ToPoints(297, Units::Millimetres)};
    } else if (name == u"letter" || name == u"carta") {
        portrait = {ToPoints(8.5, Units::Inches), ToPoints(11, Units::Inches)};
    } else if (name == u"legal") {
        portrait = {ToPoints(8.5, Units::Inches), ToPoints(14, Units::Inches)};
    } else {
        // Unlike the named sizes, these are in the report's own units.
        portrait = {ToPoints(s.paperWidth, s.units), ToPoints(s.paperHeight, s.units)};
    }
    // A4 in landscape comes out 297 mm wide and 210 mm high.
    return s.orientation == QPageLayout::Landscape ? portrait.transposed() : portrait;
}

} // namespace report
