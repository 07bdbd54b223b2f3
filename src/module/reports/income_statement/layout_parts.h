#pragma once

// What the blocks of the income statement's layout are drawn with: millimetres, the fonts, the common
// measures and formats, and the elements each block adds. Each block is built in a file of its own.

#include "income_statement_layout.h"

#include "platform/report/bar_chart.h"
#include "platform/report/check_box.h"
#include "platform/report/db_calc.h"
#include "platform/report/db_text.h"
#include "platform/report/group.h"
#include "platform/report/image.h"
#include "platform/report/label.h"
#include "platform/report/line.h"
#include "platform/report/shape.h"
#include "platform/report/sub_report.h"
#include "platform/report/system_variable.h"

namespace report_windows::layout {

using report::Alignment;
using report::Band;
using report::FontSpec;

// The layout is drawn in millimetres; the report keeps inches.
inline constexpr double In(double mm) {
    return mm / 25.4;
}

inline constexpr double kWidth = 266.7; // printable width of landscape letter with 6.35 mm margins
inline constexpr double kLine = 3.5;    // height of a list line
// Summary block: a line's label and its sign, left of the value (which starts 44.5 mm into the column).
inline constexpr double kLabelWidth = 41.5;
inline constexpr double kSignWidth = 3.5;
// Heights of the expense list's variable gaps.
inline constexpr double kSubtotalHeight = 4.233;
inline constexpr double kNoSubtotalGap = 1.68;
inline constexpr double kClosingGap = 1.6755; // 0.065966666 in

inline const char* const kMoney = "##,#0.00";
inline const char* const kWeight = "##,#0.000";
inline const char* const kCount = "##,#0";

inline FontSpec Font(double points, bool bold = false, bool italic = false) {
    FontSpec f;
    f.family = "Arial";
    f.pointSize = points;
    f.bold = bold;
    f.italic = italic;
    return f;
}

template <class T> T& Place(T& element, double left, double top, double width, double height) {
    element.SetGeometry(In(left), In(top), In(width), In(height));
    return element;
}

inline report::Label& AddLabel(Band& band, const QString& name, const QString& caption, double left,
                               double top, double width, const FontSpec& font,
                               Alignment alignment = Alignment::Left) {
    auto& label = band.Add<report::Label>(name, caption);
    Place(label, left, top, width, font.pointSize * 0.45);
    label.SetFont(font);
    label.SetAlignment(alignment);
    return label;
}

inline report::DBText& AddField(Band& band, const QString& name, const QString& field, double left,
                                double top, double width, const FontSpec& font,
                                const QString& displayFormat = {}, bool blankWhenZero = false,
                                Alignment alignment = Alignment::Right) {
    auto& text = band.Add<report::DBText>(name, field);
    Place(text, left, top, width, font.pointSize * 0.45);
    text.SetFont(font);
    text.SetDisplayFormat(displayFormat);
    text.SetBlankWhenZero(blankWhenZero);
    text.SetAlignment(alignment);
    return text;
}

inline report::DBCalc& AddSum(Band& band, const QString& name, const QString& field, double left, double top,
                              double width, const QString& displayFormat, double points = 7) {
    auto& sum = band.Add<report::DBCalc>(name, field);
    Place(sum, left, top, width, 3.2);
    sum.SetFont(Font(points, true));
    sum.SetDisplayFormat(displayFormat);
    sum.SetAlignment(Alignment::Right);
    return sum;
}

inline report::Line& AddRule(Band& band, const QString& name, double left, double top, double width,
                             double weight = 0.75, Qt::PenStyle style = Qt::SolidLine) {
    auto& line = band.Add<report::Line>(name);
    Place(line, left, top, width, 0.5);
    line.SetPosition(report::Line::Position::Top);
    line.SetWeight(weight);
    line.SetStyle(style);
    return line;
}

inline report::Line& AddVerticalRule(Band& band, const QString& name, double left, double top,
                                     double height) {
    auto& line = band.Add<report::Line>(name);
    Place(line, left, top, 0.5, height);
    line.SetPosition(report::Line::Position::Left);
    line.SetWeight(0.75);
    line.SetStyle(Qt::DotLine);
    return line;
}

inline report::Shape& AddBox(Band& band, const QString& name, double left, double top, double width,
                             double height) {
    auto& box = band.Add<report::Shape>(name);
    Place(box, left, top, width, height);
    box.SetFilled(false);
    box.SetOutlineWeight(0.75);
    return box;
}

} // namespace report_windows::layout
