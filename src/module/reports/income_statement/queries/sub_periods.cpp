/*
 * Splits a period into calendar months or quarters for the report's columns, and words the refusal
 * when there would be too many. Dates become consecutive column numbers, so counting and stepping
 * are integer arithmetic across year ends. SubPeriodsOf applies no limit itself; SubPeriodsRefusal
 * is the check to make first.
 */
#include "sub_periods.h"

#include <cmath>
#include <cstdio>

namespace ctb::income_statement {

namespace {

const char* const kMonths[] = {"jan", "fev", "mar", "abr", "mai", "jun",
                               "jul", "ago", "set", "out", "nov", "dez"};

double Day(db::DateTime t) {
    return std::floor(t.days);
}

// Months of a column, and the column a month lies in, counted from year 0.
int MonthsPerColumn(ColumnBreakdown breakdown) {
    return breakdown == ColumnBreakdown::Quarterly ? 3 : 1;
}

// March 2024 gives 2024 * 12 + 2 = 24290 by month and, divided by 3, 8096 by quarter, the same as
// January; April starts 8097.
int ColumnIndex(db::DateTime day, int months) {
    const db::DateTimeParts d = db::DecodeDateTime(day);
    return (d.year * 12 + d.month - 1) / months;
}

// Inverse of ColumnIndex: quarter 8096 gives month 24288, which is 1 January 2024.
db::DateTime FirstDayOfColumn(int column, int months) {
    const int month = column * months;
    return db::EncodeDateTime(month / 12, month % 12 + 1, 1);
}

std::string DayAndMonth(db::DateTime day) {
    const db::DateTimeParts d = db::DecodeDateTime(day);
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d", d.day, d.month);
    return text;
}

std::string Title(const Period& cut, const Period& whole, int months) {
    const db::DateTimeParts first = db::DecodeDateTime(whole.first);
    // Exact comparison works because both periods hold whole days. One year is enough in the
    // title, as a column never crosses a year end.
    if (cut.first.days != whole.first.days || cut.last.days != whole.last.days)
        return DayAndMonth(cut.first) + "\u2013" + DayAndMonth(cut.last) + "/" +
               std::to_string(db::DecodeDateTime(cut.last).year);
    if (months == 1)
        return std::string(kMonths[first.month - 1]) + "/" + std::to_string(first.year);
    return std::to_string((first.month - 1) / 3 + 1) + "\u00ba tri/" + std::to_string(first.year);
}

// Counts both end columns, even partly covered ones; the caller must rule out a reversed period
// first.
int ColumnCount(const Period& period, int months) {
    return ColumnIndex(db::DateTime{Day(period.last)}, months) -
           ColumnIndex(db::DateTime{Day(period.first)}, months) + 1;
}

} // namespace

std::vector<SubPeriod> SubPeriodsOf(const Period& period, ColumnBreakdown breakdown) {
    std::vector<SubPeriod> columns;
    if (breakdown == ColumnBreakdown::None)
        return columns;
    const int months = MonthsPerColumn(breakdown);
    const db::DateTime first{Day(period.first)}, last{Day(period.last)};
    if (last.days < first.days)
        return columns;
    const int from = ColumnIndex(first, months), to = ColumnIndex(last, months);
    for (int column = from; column <= to; ++column) {
        // The day before the next column starts, which spares any table of month lengths or leap
        // years.
        const Period whole{FirstDayOfColumn(column, months),
                           db::DateTime{FirstDayOfColumn(column + 1, months).days - 1}};
        // Monthly, 10 January to 20 March 2024 gives "10/01–31/01/2024", "fev/2024" and
        // "01/03–20/03/2024".
        const Period cut{column == from ? first : whole.first, column == to ? last : whole.last};
        columns.push_back({cut, Title(cut, whole, months)});
    }
    return columns;
}

std::optional<std::string> SubPeriodsRefusal(const Period& period, ColumnBreakdown breakdown) {
    if (breakdown == ColumnBreakdown::None || Day(period.last) < Day(period.first))
        return std::nullopt;
    const int count = ColumnCount(period, MonthsPerColumn(breakdown));
    // The messages below spell out 24 in their advice, so they must change together with
    // kMaxSubPeriods.
    if (count <= kMaxSubPeriods)
        return std::nullopt;
    if (breakdown == ColumnBreakdown::Monthly)
        return "O período tem " + std::to_string(count) +
               " meses e o demonstrativo por período mostra no máximo " + std::to_string(kMaxSubPeriods) +
               " colunas. Escolha colunas \"Trimestral\" ou um período de até 24 meses.";
    return "O período tem " + std::to_string(count) +
           " trimestres e o demonstrativo por período mostra no máximo " + std::to_string(kMaxSubPeriods) +
           " colunas. Escolha um período de até 24 trimestres (6 anos).";
}

} // namespace ctb::income_statement
