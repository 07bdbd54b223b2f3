#pragma once

#include <QColor>
#include <QString>
#include <optional>
#include <vector>

#include "element.h"
#include "report_font.h"

namespace report {

// Bars of one or more series over a row of categories, with a value scale, a legend and each bar's
// figure. It is laid out into rectangles, lines and texts like every other element, so the screen, the
// printer and the PDF file draw the same chart. Bars stand on the zero line: up for a positive figure,
// down for a negative one, in proportion to it; a blank figure has no bar.
class BarChart : public Element {
public:
    struct Series {
        QString name;
        QColor color;
        std::vector<std::optional<double>> values; // one per category
    };
    // The axis: from `low` to `high` in steps of `step`, zero always within.
    struct Scale {
        double low = 0;
        double high = 1;
        double step = 1;
    };

    using Element::Element;

    void SetTitle(QString title) { title_ = std::move(title); }
    void SetCategories(std::vector<QString> categories) { categories_ = std::move(categories); }
    void SetSeries(std::vector<Series> series) { series_ = std::move(series); }
    const std::vector<Series>& AllSeries() const { return series_; }
    // The font of the legend and the category names; the title is larger, the figures smaller.
    void SetFont(FontSpec font) { font_ = std::move(font); }
    // Display formats of the bars' figures and of the scale.
    void SetValueFormat(QString format) { valueFormat_ = std::move(format); }
    void SetScaleFormat(QString format) { scaleFormat_ = std::move(format); }

    // Steps of 1, 2 or 5 times a power of ten (never below 1), the nearest to a fifth of the range, from
    // a whole step at or below `min` and zero to one at or above `max` and zero.
    static Scale ScaleFor(double min, double max);

    double Render(RenderContext& context, Block& block, double shift) override;

private:
    QString title_;
    std::vector<QString> categories_;
    std::vector<Series> series_;
    FontSpec font_;
    QString valueFormat_ = "##,#0.00";
    QString scaleFormat_ = "##,#0";
};

} // namespace report
