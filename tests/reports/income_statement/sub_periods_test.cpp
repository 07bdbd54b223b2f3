// The columns a period is laid out in, month by month or quarter by quarter, on a table of calendar cases,
// and the refusal of a period too long for them.
#include <gtest/gtest.h>

#include <string>

#include "module/reports/income_statement/queries/sub_periods.h"
#include "platform/db/value.h"

namespace {

using ctb::income_statement::ColumnBreakdown;
using ctb::income_statement::Period;
using ctb::income_statement::SubPeriodsOf;
using ctb::income_statement::SubPeriodsRefusal;

// Both dates belong to the period: P("2024-12-31", "2024-12-31") is one day long, not empty.
Period P(const char* first, const char* last) {
    return {db::DateTimeFromIso(first), db::DateTimeFromIso(last)};
}

// "title: first a last | ..." for every column.
std::string Columns(const Period& period, ColumnBreakdown breakdown) {
    std::string text;
    // The separator goes in only once there is text, so a period without columns gives "", which
    // the last two cases below expect. Ten characters keep the yyyy-mm-dd part of the ISO text and
    // leave out a time of day.
    for (const auto& column : SubPeriodsOf(period, breakdown))
        text += (text.empty() ? "" : " | ") + column.title + ": " +
                db::DateTimeToIso(column.period.first).substr(0, 10) + " a " +
                db::DateTimeToIso(column.period.last).substr(0, 10);
    return text;
}

TEST(SubPeriods, MonthsAndQuartersCutToThePeriodsOwnDates) {
    // A month or quarter covered whole is titled by its name, one cut short by its dates. March to
    // August by quarter gives March alone, the whole second quarter, then July and August. No
    // breakdown, or a last date before the first, gives no columns.
    const struct Case {
        Period period;
        ColumnBreakdown breakdown;
        std::string columns;
    } cases[] = {
        {P("2024-01-01", "2024-03-31"), ColumnBreakdown::Monthly,
         "jan/2024: 2024-01-01 a 2024-01-31 | fev/2024: 2024-02-01 a 2024-02-29 | mar/2024: 2024-03-01 a "
         "2024-03-31"},
        {P("2024-01-05", "2024-02-10"), ColumnBreakdown::Monthly,
         "05/01\u201331/01/2024: 2024-01-05 a 2024-01-31 | 01/02\u201310/02/2024: 2024-02-01 a 2024-02-10"},
        {P("2024-03-01", "2024-08-31"), ColumnBreakdown::Quarterly,
         "01/03\u201331/03/2024: 2024-03-01 a 2024-03-31 | 2\u00ba tri/2024: 2024-04-01 a 2024-06-30 | "
         "01/07\u201331/08/2024: 2024-07-01 a 2024-08-31"},
        {P("2023-11-15", "2024-02-29"), ColumnBreakdown::Quarterly,
         "15/11\u201331/12/2023: 2023-11-15 a 2023-12-31 | 01/01\u201329/02/2024: 2024-01-01 a 2024-02-29"},
        {P("2024-12-31", "2024-12-31"), ColumnBreakdown::Monthly,
         "31/12\u201331/12/2024: 2024-12-31 a 2024-12-31"},
        {P("2024-01-01", "2024-12-31"), ColumnBreakdown::None, ""},
        {P("2024-02-01", "2024-01-31"), ColumnBreakdown::Monthly, ""},
    };
    for (const Case& c : cases) {
        // Names the failing case by its months, whatever breakdown it tests.
        SCOPED_TRACE(Columns(c.period, ColumnBreakdown::Monthly));
        EXPECT_EQ(Columns(c.period, c.breakdown), c.columns);
        // Having no columns to show is not a refusal.
        EXPECT_FALSE(SubPeriodsRefusal(c.period, c.breakdown));
    }
    // Two whole years fill the limit exactly.
    EXPECT_EQ(SubPeriodsOf(P("2023-01-01", "2024-12-31"), ColumnBreakdown::Monthly).size(), 24u);
}

TEST(SubPeriods, MoreThanTwentyFourColumnsAreRefusedSayingWhatToChoose) {
    // 25 months, however few days the first and last have.
    const auto monthly = SubPeriodsRefusal(P("2023-01-31", "2025-01-01"), ColumnBreakdown::Monthly);
    // Stops the test here when there is no refusal, since the next line dereferences it.
    ASSERT_TRUE(monthly);
    EXPECT_EQ(*monthly, "O período tem 25 meses e o demonstrativo por período mostra no máximo 24 colunas. "
                        "Escolha colunas \"Trimestral\" ou um período de até 24 meses.");
    // The same dates touch only 9 quarters: four in 2023, four in 2024 and the first of 2025.
    EXPECT_FALSE(SubPeriodsRefusal(P("2023-01-31", "2025-01-01"), ColumnBreakdown::Quarterly));
    const auto quarterly = SubPeriodsRefusal(P("2019-01-01", "2025-01-01"), ColumnBreakdown::Quarterly);
    ASSERT_TRUE(quarterly);
    EXPECT_EQ(*quarterly,
              "O período tem 25 trimestres e o demonstrativo por período mostra no máximo 24 colunas. "
              "Escolha um período de até 24 trimestres (6 anos).");
    // Six years of four quarters make 24; the single day of 2025 above opened the 25th.
    EXPECT_FALSE(SubPeriodsRefusal(P("2019-01-01", "2024-12-31"), ColumnBreakdown::Quarterly));
}

} // namespace
