/*
 * Produces small reports holding a bar chart and checks the chart by what was drawn on the page.
 * Most tests build a ChartReport, run it through Produce and read texts, bars, lines and patches
 * back from the resulting pages, comparing their positions and paint order. The scale test calls
 * the rounding function directly with pairs of minimum and maximum. Page coordinates grow
 * downwards, so a larger y is lower on the paper.
 */
#include <gtest/gtest.h>

#include "chart_bars.h"
#include "platform/report/bar_chart.h"
#include "platform/report/label.h"
#include "report_test_support.h"

using namespace report;
using namespace report_test;

namespace {

constexpr QRgb kCurrent = 0xff1f4e79;
constexpr QRgb kCompared = 0xffa5a5a5;

FontSpec Arial(double points) {
    FontSpec f;
    f.family = "Arial";
    f.pointSize = points;
    return f;
}

// A line of text, then the chart on a page of its own.
struct ChartReport {
    Report report;
    BarChart* chart = nullptr;
    // The detail band prints one text line and the summary carries the chart. The summary starts a
    // new page, so the chart lands on page 2 as long as the detail band is visible.
    ChartReport(std::vector<QString> categories, std::vector<BarChart::Series> series) {
        report.Detail().SetHeight(20);
        auto& before = report.Detail().Add<Label>("before", "Antes do gráfico");
        before.SetGeometry(0, 0, 80, 5);
        before.SetFont(Arial(10));
        Band& summary = report.Summary();
        summary.SetHeight(150);
        summary.SetStartsNewPage(true);
        chart = &summary.Add<BarChart>("chart");
        chart->SetGeometry(0, 0, 190, 140);
        chart->SetFont(Arial(8));
        chart->SetTitle("Principais resultados");
        chart->SetCategories(std::move(categories));
        chart->SetSeries(std::move(series));
    }
};

} // namespace

TEST(BarChart, EachBarStandsOnTheZeroLineInProportionToItsFigure) {
    ChartReport sample({"Receita Líquida", "CMV", "Lucro Bruto Atualizado"},
                       {{"Atual", QColor::fromRgba(kCurrent), {1000, -250.5, std::nullopt}},
                        {"Anterior", QColor::fromRgba(kCompared), {500, 0, 2000}}});
    const PageList pages = Produce(sample.report);
    ASSERT_EQ(pages.Count(), 2);
    EXPECT_TRUE(FindText(pages, "Antes do gráfico", 1));
    const auto legend = FindText(pages, "Anterior", 2);
    ASSERT_TRUE(legend);
    EXPECT_TRUE(FindText(pages, "Principais resultados", 2));
    EXPECT_TRUE(FindText(pages, "CMV", 2));

    // The page argument is an index from 0 here, while FindText counts pages from 1; both mean the
    // chart's page.
    const std::vector<ctbtest::ChartBar> bars =
        ctbtest::ChartBarsOf(pages, 1, {kCurrent, kCompared}, legend->y);
    // Category by category, the series side by side; a blank figure has no bar.
    struct Expected {
        QRgb color;
        double value;
        const char* figure;
    };
    // Six figures give five bars: the blank in the third category is skipped, but the 0 in the
    // second still yields a bar, of no height, with its figure.
    const Expected expected[] = {{kCurrent, 1000, "1.000,00"},
                                 {kCompared, 500, "500,00"},
                                 {kCurrent, -250.5, "-250,50"},
                                 {kCompared, 0, "0,00"},
                                 {kCompared, 2000, "2.000,00"}};
    ASSERT_EQ(bars.size(), std::size(expected));
    // The first bar is the yardstick. It rises, so its bottom is the zero line, and its height
    // divided by its figure of 1000 is the length of one unit. The 2000 bar must then be twice as
    // high and the -250.5 bar about a quarter as high.
    const double zero = bars[0].rect.bottom();
    const double pointsPerUnit = bars[0].rect.height() / 1000;
    // Without this lower bound, a chart drawn with flat bars would pass the height comparisons
    // below, since zero times anything is zero.
    EXPECT_GT(pointsPerUnit, 0.01);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const Expected& e = expected[i];
        EXPECT_EQ(bars[i].color, e.color) << i;
        EXPECT_EQ(bars[i].figure, e.figure) << i;
        // A falling bar hangs from the zero line by its top edge, a rising one stands on it with
        // its bottom edge.
        EXPECT_NEAR(e.value < 0 ? bars[i].rect.top() : bars[i].rect.bottom(), zero, 1e-6) << i;
        EXPECT_NEAR(bars[i].rect.height(), std::abs(e.value) * pointsPerUnit, 1e-6) << i;
        if (i > 0) {
            EXPECT_GE(bars[i].rect.left(), bars[i - 1].rect.right() - 1e-6) << i;
        }
    }
    // The falling bar prints its figure below its foot.
    const auto falling = FindText(pages, "-250,50", 2);
    ASSERT_TRUE(falling);
    EXPECT_GT(falling->y, bars[2].rect.bottom());
}

TEST(BarChart, TheScaleTakesInEveryFigureAndZeroInRoundSteps) {
    struct Case {
        double min, max;
        BarChart::Scale scale;
    };
    // Both ends are multiples of the step, and zero is included even when the figures lie on one
    // side of it: 120 to 930 becomes 0 to 1000 in steps of 200, and -75 to -10 becomes -80 to 0 in
    // steps of 20. When both figures are 0 the scale still spans 0 to 1, so it never has zero
    // length.
    const Case cases[] = {
        {0, 0, {0, 1, 1}},        {120, 930, {0, 1000, 200}},
        {-1, 4.2, {-1, 5, 1}},    {-3'400'000, 9'100'000, {-4'000'000, 10'000'000, 2'000'000}},
        {-75, -10, {-80, 0, 20}},
    };
    for (const Case& c : cases) {
        const BarChart::Scale s = BarChart::ScaleFor(c.min, c.max);
        EXPECT_DOUBLE_EQ(s.low, c.scale.low) << c.min << " " << c.max;
        EXPECT_DOUBLE_EQ(s.high, c.scale.high) << c.min << " " << c.max;
        EXPECT_DOUBLE_EQ(s.step, c.scale.step) << c.min << " " << c.max;
    }
}

TEST(BarChart, ABandThatStartsANewPageDoesNotLeaveAnEmptyPageBefore) {
    ChartReport sample({"Receita Líquida"}, {{"Atual", QColor::fromRgba(kCurrent), {10}}});
    // With the detail band hidden nothing is printed ahead of the summary, so its request for a
    // new page must not produce a blank first page.
    sample.report.Detail().SetVisible(false);
    const PageList pages = Produce(sample.report);
    ASSERT_EQ(pages.Count(), 1);
    EXPECT_TRUE(FindText(pages, "10,00", 1));
}

// A scale line at the height of a bar's figure does not run through it: each figure stands on a patch of
// the page's white laid over the scale lines.
TEST(BarChart, NoScaleLineRunsThroughABarsFigure) {
    ChartReport sample({"Receita Líquida", "CMV", "Lucro Líquido"},
                       {{"Atual", QColor::fromRgba(kCurrent), {1000, 600, -60}}});
    const PageList pages = Produce(sample.report);
    ASSERT_EQ(pages.Count(), 2);
    const std::vector<PageItem>& items = pages.At(1).items;
    // Items are painted in list order, so an item's index tells what it covers. This keeps the
    // index of the last scale line, or -1 if none is found.
    std::ptrdiff_t lastScaleLine = -1;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (const auto* line = std::get_if<LineItem>(&items[i]); line && line->color == 0xffc8c8c8)
            lastScaleLine = static_cast<std::ptrdiff_t>(i);
    ASSERT_GE(lastScaleLine, 0) << "the chart draws scale lines";
    for (const char* figure : {"1.000,00", "600,00", "-60,00"}) {
        SCOPED_TRACE(figure);
        std::ptrdiff_t at = -1;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (const auto* text = std::get_if<TextItem>(&items[i]); text && text->text == figure)
                at = static_cast<std::ptrdiff_t>(i);
        // This also stops the test when the figure was not found, before -1 is used as an index
        // below.
        ASSERT_GT(at, lastScaleLine);
        // A point slightly right of and above the text's origin, so that it lies within the figure
        // and not on its edge.
        const QPointF inside =
            std::get<TextItem>(items[static_cast<std::size_t>(at)]).origin + QPointF(0.5, -0.5);
        bool onWhite = false;
        // Only patches between the last scale line and the figure count: an earlier one could have
        // a line painted over it, and a later one would cover the figure itself.
        for (std::ptrdiff_t i = lastScaleLine + 1; i < at; ++i)
            if (const auto* patch = std::get_if<RectItem>(&items[static_cast<std::size_t>(i)]))
                onWhite =
                    onWhite || (patch->filled && patch->fill == 0xffffffff && patch->rect.contains(inside));
        EXPECT_TRUE(onWhite);
    }
}

// Every figure stands beyond its bar's end (above a rising bar, below a falling one, however short) and
// inside the scale: the scale grows a step where the longest bar's figure would run past its last line.
TEST(BarChart, EachFigureStandsBeyondItsBarsEndInsideTheScale) {
    ChartReport sample({"Receita Líquida", "CMV", "Lucro Líquido"},
                       {{"Atual", QColor::fromRgba(kCurrent), {1000, 600, -60}}});
    const PageList pages = Produce(sample.report);
    ASSERT_EQ(pages.Count(), 2);
    const auto legend = FindText(pages, "Atual", 2);
    ASSERT_TRUE(legend);
    const std::vector<ctbtest::ChartBar> bars = ctbtest::ChartBarsOf(pages, 1, {kCurrent}, legend->y);
    ASSERT_EQ(bars.size(), 3u);
    // The extreme start values are replaced by the first scale line found. If there were none, the
    // inside-the-scale checks below would fail instead of passing unnoticed.
    double topLine = 1e9, bottomLine = -1e9;
    for (const PageItem& item : pages.At(1).items)
        if (const auto* line = std::get_if<LineItem>(&item); line && line->color == 0xffc8c8c8) {
            topLine = std::min(topLine, line->from.y());
            bottomLine = std::max(bottomLine, line->from.y());
        }
    const double figureHeight = 6; // the figures' font, 2 points under the chart's
    for (const ctbtest::ChartBar& bar : bars) {
        SCOPED_TRACE(bar.figure.toStdString());
        const auto figure = FindText(pages, bar.figure, 2);
        ASSERT_TRUE(figure);
        if (bar.figure.startsWith('-')) {
            // The figure's y is its baseline, so 0.8 of the font size, 4.8 points, is subtracted
            // to reach the top of its digits. Below a bar that top must clear the foot; above a
            // bar the baseline itself must clear the top edge.
            EXPECT_GT(figure->y - figureHeight * 0.8, bar.rect.bottom()) << "below the bar's foot";
            EXPECT_LE(figure->y, bottomLine) << "inside the scale";
        } else {
            EXPECT_LT(figure->y, bar.rect.top()) << "above the bar's top";
            EXPECT_GE(figure->y - figureHeight * 0.8, topLine) << "inside the scale";
        }
    }
}
