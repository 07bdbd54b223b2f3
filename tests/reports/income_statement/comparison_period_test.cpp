// The period a statement is compared with, on a table of calendar cases, and the variation of a figure
// on a table of bases.
#include <gtest/gtest.h>

#include "module/reports/income_statement/queries/comparison_period.h"
#include "module/reports/income_statement/queries/comparison_rows.h"
#include "platform/db/value.h"

namespace {

using ctb::income_statement::Comparison;
using ctb::income_statement::ComparisonPeriodOf;
using ctb::income_statement::Period;

std::string Text(const Period& p) {
    return db::DateTimeToIso(p.first).substr(0, 10) + " a " + db::DateTimeToIso(p.last).substr(0, 10);
}

Period P(const char* first, const char* last) {
    return {db::DateTimeFromIso(first), db::DateTimeFromIso(last)};
}

TEST(ComparisonPeriod, PreviousPeriodAndSameLastYearOnTheCalendarsEdges) {
    const struct Case {
        Period current;
        Comparison comparison;
        const char* expected;
    } cases[] = {
        // As many days, ending the day before: a month of 31 days is not "the month before".
        {P("2024-03-01", "2024-03-31"), Comparison::PreviousPeriod, "2024-01-30 a 2024-02-29"},
        {P("2024-06-01", "2024-08-31"), Comparison::PreviousPeriod, "2024-03-01 a 2024-05-31"},
        // A leap year has a day more than the year before it.
        {P("2024-01-01", "2024-12-31"), Comparison::PreviousPeriod, "2022-12-31 a 2023-12-31"},
        {P("2024-01-15", "2024-01-15"), Comparison::PreviousPeriod, "2024-01-14 a 2024-01-14"},
        {P("2025-01-01", "2025-01-31"), Comparison::PreviousPeriod, "2024-12-01 a 2024-12-31"},
        // A year back; the 29th of February of a leap year is the 28th the year before.
        {P("2024-03-01", "2024-05-31"), Comparison::SameLastYear, "2023-03-01 a 2023-05-31"},
        {P("2024-02-01", "2024-02-29"), Comparison::SameLastYear, "2023-02-01 a 2023-02-28"},
        {P("2024-02-29", "2024-02-29"), Comparison::SameLastYear, "2023-02-28 a 2023-02-28"},
        {P("2025-02-01", "2025-02-28"), Comparison::SameLastYear, "2024-02-01 a 2024-02-28"},
        {P("2024-01-01", "2024-12-31"), Comparison::SameLastYear, "2023-01-01 a 2023-12-31"},
        // A time of day does not move a date.
        {{db::EncodeDateTime(2024, 3, 1, 13, 30), db::EncodeDateTime(2024, 3, 31, 23, 59)},
         Comparison::SameLastYear,
         "2023-03-01 a 2023-03-31"},
        {P("2024-03-01", "2024-03-31"), Comparison::None, "2024-03-01 a 2024-03-31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(c.current));
        EXPECT_EQ(Text(ComparisonPeriodOf(c.current, c.comparison)), c.expected);
    }
}

TEST(ComparisonPeriod, VariationAgainstNegativeZeroAndBlankBases) {
    using ctb::income_statement::Variation;
    using ctb::income_statement::VariationPercent;
    using Num = std::optional<double>;
    const struct Case {
        const char* name;
        Num current, compared, variation, percent;
    } cases[] = {
        {"growth", 150.0, 100.0, 50.0, 50.0},
        {"fall", 50.0, 200.0, -150.0, -75.0},
        // Against its size: a loss that grows is a fall, one that shrinks a rise.
        {"loss grows", -300.0, -200.0, -100.0, -50.0},
        {"loss shrinks", -100.0, -200.0, 100.0, 50.0},
        {"from a loss to a profit", 100.0, -50.0, 150.0, 300.0},
        {"zero base", 80.0, 0.0, 80.0, std::nullopt},
        {"both zero", 0.0, 0.0, 0.0, std::nullopt},
        {"blank base", 80.0, std::nullopt, std::nullopt, std::nullopt},
        {"blank current", std::nullopt, 80.0, std::nullopt, std::nullopt},
        // From the figures as printed (353.693,11 and 583.429,83), not from their unrounded difference
        // (-229.736,712, which prints -229.736,71).
        {"as printed", 353693.114, 583429.826, -229736.72, -229736.72 / 583429.83 * 100},
        {"a base that prints zero", 80.0, 0.004, 80.0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Num variation = Variation(c.current, c.compared);
        ASSERT_EQ(variation.has_value(), c.variation.has_value());
        if (variation) {
            EXPECT_NEAR(*variation, *c.variation, 1e-9);
        }
        const Num percent = VariationPercent(c.current, c.compared);
        ASSERT_EQ(percent.has_value(), c.percent.has_value());
        if (percent) {
            EXPECT_NEAR(*percent, *c.percent, 1e-9);
        }
    }
}

} // namespace
