/*
 * Lays a chart out from top to bottom as title, legend, plot and category names, adding plain
 * rectangles, lines and texts to the block. The value range gives a first scale, which is widened
 * until the bars' figures fit; the plot rectangle and the value-to-height mapping are then fixed
 * and everything below uses them. Items are added in painting order: scale lines, then bars and
 * figures, then the zero line. Positions are in points.
 */
#include "bar_chart.h"

#include <algorithm>
#include <cmath>

#include "platform/format/float_format.h"

namespace report {

namespace {

constexpr double kGap = 4;         // points between the chart's parts
constexpr double kSwatch = 7;      // side of a legend's colour square
constexpr double kBarsShare = 0.8; // of a category's width, the rest spaces the categories apart
constexpr QRgb kGrid = 0xffc8c8c8; // scale lines
constexpr QRgb kInk = 0xff000000;

FontSpec Resized(FontSpec font, double points, bool bold) {
    font.pointSize = points;
    font.bold = bold;
    return font;
}

void AddText(RenderContext& context, Block& block, const FontSpec& font, const QString& text, double x,
             double baseline) {
    block.items.emplace_back(TextItem{{x, baseline}, text, context.fonts->IndexOf(font), kInk, 0, -1});
}

// A category's name on one line, or on two split at the space nearest the middle when it is too wide.
std::vector<QString> NameLines(TextMetrics& metrics, const FontSpec& font, const QString& name,
                               double width) {
    // The space at the split is dropped and a tie keeps the earlier one: "Contas a receber" has 16
    // characters and spaces at 6 and 8, so it becomes "Contas a" and "receber". The halves are not
    // measured again, and a name without spaces stays whole even when too wide.
    if (metrics.Width(font, name) <= width)
        return {name};
    qsizetype best = -1;
    for (qsizetype i = name.indexOf(' '); i >= 0; i = name.indexOf(' ', i + 1))
        if (best < 0 || std::abs(i - name.size() / 2) < std::abs(best - name.size() / 2))
            best = i;
    if (best < 0)
        return {name};
    return {name.left(best), name.mid(best + 1)};
}

} // namespace

// For -30 and 320 the range is 350 and a fifth of it 70; the magnitude is 10 and the ratio 7, so
// the step is 50 and the scale runs from -50 to 350. A fifth of 1 or less keeps step 1, which also
// keeps zero away from the logarithm.
BarChart::Scale BarChart::ScaleFor(double min, double max) {
    const double low = std::min(0.0, min);
    const double high = std::max(0.0, max);
    const double rough = (high - low) / 5;
    double step = 1;
    if (rough > 1) {
        const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
        const double ratio = rough / magnitude;
        step = (ratio < 1.5 ? 1 : ratio < 3.5 ? 2 : ratio < 7.5 ? 5 : 10) * magnitude;
    }
    Scale scale{std::floor(low / step) * step, std::ceil(high / step) * step, step};
    // Happens when both ends are zero; a scale without height would make the mapping in Render
    // divide by zero.
    if (scale.high <= scale.low)
        scale.high = scale.low + step;
    return scale;
}

double BarChart::Render(RenderContext& context, Block& block, double shift) {
    TextMetrics& metrics = *context.metrics;
    const QRectF box = BoxInPoints(context, shift);
    const FontSpec titleFont = Resized(font_, font_.pointSize + 4, true);
    const FontSpec figureFont = Resized(font_, std::max(5.0, font_.pointSize - 2), false);
    const double line = metrics.LineSpacing(font_);
    const double figureLine = metrics.LineSpacing(figureFont);

    double top = box.top();
    if (!title_.isEmpty()) {
        AddText(context, block, titleFont, title_,
                box.left() + (box.width() - metrics.Width(titleFont, title_)) / 2,
                top + metrics.Ascent(titleFont));
        top += metrics.LineSpacing(titleFont) + kGap;
    }

    // The legend: a colour square and the series' name each, centred on one line.
    double legendWidth = 0;
    for (const Series& s : series_)
        legendWidth += kSwatch + kGap + metrics.Width(font_, s.name) + 4 * kGap;
    // The summed width includes a 4 * kGap space after the last entry, which is added back before
    // halving. With a box of 200 and a sum of 116, the visible legend is 100 wide and starts 50
    // in.
    double x = box.left() + (box.width() - legendWidth + 4 * kGap) / 2;
    for (const Series& s : series_) {
        block.items.emplace_back(
            RectItem{{x, top + (line - kSwatch) / 2, kSwatch, kSwatch}, true, s.color.rgba(), 0, kInk});
        x += kSwatch + kGap;
        AddText(context, block, font_, s.name, x, top + metrics.Ascent(font_));
        x += metrics.Width(font_, s.name) + 4 * kGap;
    }
    if (!series_.empty())
        top += line + 2 * kGap;

    // Starting at zero keeps the zero line in range and gives a chart with no figures the scale 0
    // to 1.
    double min = 0, max = 0;
    for (const Series& s : series_)
        for (const std::optional<double>& v : s.values)
            if (v) {
                min = std::min(min, *v);
                max = std::max(max, *v);
            }
    Scale scale = ScaleFor(min, max);
    // Room for two name lines is always reserved, matching the most NameLines returns.
    const double namesHeight = 2 * line + kGap;
    auto scaleWidthOf = [&](const Scale& s) {
        double width = 0;
        // The half step of tolerance keeps rounding in the repeated addition from skipping the
        // last label.
        for (double v = s.low; v <= s.high + s.step / 2; v += s.step)
            width = std::max(width, metrics.Width(font_, format::FormatFloat(scaleFormat_, v)));
        return width;
    };
    // The plot's left edge depends on the widest scale label, so it has to be worked out again
    // whenever the scale changes.
    auto plotOf = [&](const Scale& s) {
        const double width = scaleWidthOf(s);
        return QRectF(box.left() + width + kGap, top, box.width() - width - kGap,
                      box.bottom() - namesHeight - top);
    };
    // The axis leaves a figure's height above and below it; the scale's last lines stand beyond the
    // longest bars' figures too, a step further where a figure would run past them.
    auto yOf = [&](const Scale& s, const QRectF& p) {
        const double axisTop = p.top() + figureLine + kGap;
        const double axisHeight = p.bottom() - figureLine - kGap - axisTop;
        // Captures by value, so the returned mapping keeps its own copy of the scale and does not
        // follow later changes to it.
        return [=](double v) { return axisTop + (s.high - v) / (s.high - s.low) * axisHeight; };
    };
    // With an axis 100 high, a scale of 0 to 40 by 5, a maximum of 37 and a figure line of 8, the
    // bar ends 7.5 below the top line but needs 9, so the top becomes 45 and the gap about 17.8.
    // Each step also shrinks the bars, hence the new mapping per round and the limit of four.
    for (int grown = 0; grown < 4; ++grown) {
        const auto y = yOf(scale, plotOf(scale));
        const bool highShort = max > 0 && y(max) - 1 - figureLine < y(scale.high) - 1e-9;
        const bool lowShort = min < 0 && y(min) + 1 + figureLine > y(scale.low) + 1e-9;
        if (!highShort && !lowShort)
            break;
        if (highShort)
            scale.high += scale.step;
        if (lowShort)
            scale.low -= scale.step;
    }
    const int steps = static_cast<int>(std::lround((scale.high - scale.low) / scale.step));
    const QRectF plot = plotOf(scale);
    const auto y = yOf(scale, plot);

    for (int i = 0; i <= steps; ++i) {
        // Multiplied out from the low end rather than added up, so rounding errors do not build up
        // along the scale.
        const double v = scale.low + i * scale.step;
        const QString text = format::FormatFloat(scaleFormat_, v);
        AddText(context, block, font_, text, plot.left() - kGap - metrics.Width(font_, text),
                y(v) + metrics.Ascent(font_) / 2);
        // Leaves out the grey line at zero, which is drawn in black at the end; the half step
        // absorbs rounding in v.
        if (std::abs(v) > scale.step / 2)
            block.items.emplace_back(
                LineItem{{plot.left(), y(v)}, {plot.right(), y(v)}, 0.5, kGrid, Qt::SolidLine});
    }
    block.items.emplace_back(
        LineItem{{plot.left(), plot.top()}, {plot.left(), plot.bottom()}, 0.75, kInk, Qt::SolidLine});

    const std::size_t count = categories_.size();
    const double category = count > 0 ? plot.width() / static_cast<double>(count) : plot.width();
    // For a category 100 wide with two series each bar is 40 wide, and they start at 10 and 50,
    // leaving 10 free on either side.
    const double bar = series_.empty() ? 0 : category * kBarsShare / static_cast<double>(series_.size());
    for (std::size_t c = 0; c < count; ++c) {
        const double left = plot.left() + static_cast<double>(c) * category;
        for (std::size_t s = 0; s < series_.size(); ++s) {
            const Series& series = series_[s];
            // A blank or missing value still keeps its slot, so the other series' bars do not
            // move.
            if (c >= series.values.size() || !series.values[c])
                continue;
            const double v = *series.values[c];
            const double barLeft = left + category * (1 - kBarsShare) / 2 + static_cast<double>(s) * bar;
            // Taking the larger of v and zero as the top gives a positive height for both signs,
            // since y grows downwards.
            const QRectF rect(QPointF(barLeft, y(std::max(v, 0.0))),
                              QPointF(barLeft + bar, y(std::min(v, 0.0))));
            block.items.emplace_back(RectItem{rect, true, series.color.rgba(), 0, kInk});
            const QString figure = format::FormatFloat(valueFormat_, v);
            const double figureWidth = metrics.Width(figureFont, figure);
            const double figureX = barLeft + (bar - figureWidth) / 2;
            // Texts are placed by their baseline: a negative figure's line starts one point below
            // the bar, any other ends one point above it.
            const double baseline = v < 0 ? rect.bottom() + 1 + metrics.Ascent(figureFont)
                                          : rect.top() - 1 - (figureLine - metrics.Ascent(figureFont));
            // On a patch of the page's white: a scale line at the figure's height would run through it.
            block.items.emplace_back(RectItem{
                QRectF(figureX - 0.5, baseline - metrics.Ascent(figureFont), figureWidth + 1, figureLine),
                true, 0xffffffff, 0, 0});
            AddText(context, block, figureFont, figure, figureX, baseline);
        }
        const std::vector<QString> names = NameLines(metrics, font_, categories_[c], category);
        double baseline = plot.bottom() + kGap + metrics.Ascent(font_);
        for (const QString& name : names) {
            AddText(context, block, font_, name, left + (category - metrics.Width(font_, name)) / 2,
                    baseline);
            baseline += line;
        }
    }
    // The zero line last, over the bars' feet.
    block.items.emplace_back(LineItem{{plot.left(), y(0)}, {plot.right(), y(0)}, 0.75, kInk, Qt::SolidLine});
    return box.bottom();
}

} // namespace report
