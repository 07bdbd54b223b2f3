/*
 * Pins down how numbers and dates turn into text and back, using Brazilian separators by default.
 * A table pairs a deferred formatting call with the exact text it must give, and one test runs
 * every row. Two further tests cover what the table cannot: converting between day-count doubles
 * and QDateTime, and parsing decimal text. Rows that need other separators pass their own settings
 * object, so no row changes state that another one reads.
 */
#include <functional>

#include <gtest/gtest.h>

#include "platform/format/date_time_format.h"
#include "platform/format/float_format.h"

using namespace format;

namespace {

// One row of the table. The unnamed namespace keeps this type apart from the different Case struct
// in the tokenizer test, so both can be linked into one program.
struct Case {
    const char* what;
    // Holding a call instead of a finished string lets a row use any formatter with any arguments.
    // The call runs inside the test body, after the globals it reads, such as kTuesday, have been
    // initialised.
    std::function<QString()> produce;
    const char* expected;
};

// A date is a whole number of days and a time is a fraction of one, so the two simply add up:
// 45356 + 50829 s / 86400 s, about 45356.5883. Hour, minute and second all differ, and day, month
// and hour-with-minute patterns show padding and swapped fields.
const double kTuesday = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9);

// Changes the date separator alone. The "ddddd" row then gives 05-03-2024, which shows that the
// short date takes its separator from the settings passed in.
FormatSettings DashDates() {
    FormatSettings s;
    s.dateSeparator = u'-';
    return s;
}

// Both separators have to change together, because a dot for decimals would otherwise clash with
// the default dot for thousands. In a pattern, comma and dot are only markers: "##,#0.00" turns
// -1234567.5 into -1,234,567.50 here, but would give -1.234.567,50 with the defaults.
FormatSettings DotDecimals() {
    FormatSettings s;
    s.decimalSeparator = u'.';
    s.thousandSeparator = u',';
    return s;
}

// All formatting rules the module relies on, under the Brazilian defaults unless a case says otherwise.
const Case kCases[] = {
    // display formats: positive, negative, zero
    {"amount", [] { return FormatFloat(u"##,#0.00", 1234.5); }, "1.234,50"},
    {"negative amount", [] { return FormatFloat(u"##,#0.00", -1234.5); }, "-1.234,50"},
    {"zero amount", [] { return FormatFloat(u"##,#0.00", 0); }, "0,00"},
    {"below a thousand", [] { return FormatFloat(u"##,#0.00", 999.999); }, "1.000,00"},
    {"weight", [] { return FormatFloat(u"##,#0.000", 1234567.8916); }, "1.234.567,892"},
    {"quantity", [] { return FormatFloat(u"##,#0", 1234567); }, "1.234.567"},
    {"no thousands without comma", [] { return FormatFloat(u"0.00", 1234567.5); }, "1234567,50"},
    {"leading zeros", [] { return FormatFloat(u"000", 7); }, "007"},
    {"optional integer digit", [] { return FormatFloat(u"#.##", 0.5); }, ",5"},
    {"all optional zero", [] { return FormatFloat(u"#", 0); }, ""},
    {"optional decimals kept", [] { return FormatFloat(u"0.0#", 2.345); }, "2,35"},
    {"optional decimals dropped", [] { return FormatFloat(u"0.0#", 2); }, "2,0"},
    {"no decimal point when no decimals", [] { return FormatFloat(u"0.##", 3); }, "3"},
    // rounding half away from zero, on the decimal digits
    {"half up", [] { return FormatFloat(u"##,#0.00", 0.125); }, "0,13"},
    {"half away from zero", [] { return FormatFloat(u"##,#0.00", -0.125); }, "-0,13"},
    {"decimal half", [] { return FormatFloat(u"##,#0.00", 1.005); }, "1,01"},
    {"integer half", [] { return FormatFloat(u"##,#0", 2.5); }, "3"},
    {"negative integer half", [] { return FormatFloat(u"##,#0", -0.5); }, "-1"},
    {"negative rounding to zero has no sign", [] { return FormatFloat(u"##,#0.00", -0.001); }, "0,00"},
    // sections
    {"two sections positive", [] { return FormatFloat(u"#,0;-#,0", 1234); }, "1.234"},
    {"two sections negative", [] { return FormatFloat(u"#,0;-#,0", -1234); }, "-1.234"},
    {"two sections zero", [] { return FormatFloat(u"#,0;-#,0", 0); }, "0"},
    {"negative in parentheses", [] { return FormatFloat(u"#,0.00;(#,0.00)", -1234.5); }, "(1.234,50)"},
    {"zero section", [] { return FormatFloat(u"#,0.00;(#,0.00);Zero", 0); }, "Zero"},
    {"zero section after rounding", [] { return FormatFloat(u"#,0.00;(#,0.00);Zero", 0.004); }, "Zero"},
    {"empty negative section", [] { return FormatFloat(u"#,0.00;;Zero", -5); }, "-5,00"},
    // literal text
    {"count with text", [] { return FormatFloat(u"Total:,0", 1234); }, "Total:1.234"},
    {"small count with text", [] { return FormatFloat(u"Total:,0", 5); }, "Total:5"},
    {"double-quoted literal", [] { return FormatFloat(u"\"R$ \"#,0.00", 1234.5); }, "R$ 1.234,50"},
    {"single-quoted literal", [] { return FormatFloat(u"0.00' kg'", 2.5); }, "2,50 kg"},
    {"quoted placeholders are text", [] { return FormatFloat(u"'#0.'0", 4); }, "#0.4"},
    // large numbers
    {"thirteen integer digits", [] { return FormatFloat(u"##,#0.00", 1234567890123.45); },
     "1.234.567.890.123,45"},
    {"beyond eighteen digits falls back to general", [] { return FormatFloat(u"##,#0", 1e20); }, "1E20"},
    {"empty format is general", [] { return FormatFloat(u"", 1234.5); }, "1234,5"},
    {"other separators", [] { return FormatFloat(u"##,#0.00", -1234567.5, DotDecimals()); }, "-1,234,567.50"},
    // fixed and number formats of the numeric edit control
    {"number format", [] { return FloatToStrF(1234.5, FloatFormat::Number, 20, 2); }, "1.234,50"},
    {"fixed format", [] { return FloatToStrF(1234.5, FloatFormat::Fixed, 20, 2); }, "1234,50"},
    {"fixed without decimals", [] { return FloatToStrF(1234.5, FloatFormat::Fixed, 20, 0); }, "1235"},
    {"fixed negative", [] { return FloatToStrF(-0.5, FloatFormat::Fixed, 20, 0); }, "-1"},
    {"number zero", [] { return FloatToStrF(0, FloatFormat::Number, 20, 2); }, "0,00"},
    {"number below one", [] { return FloatToStrF(-0.25, FloatFormat::Number, 20, 3); }, "-0,250"},
    {"fixed too large for precision", [] { return FloatToStrF(1e20, FloatFormat::Fixed, 15, 2); }, "1E20"},
    {"exponent", [] { return FloatToStrF(1234.5, FloatFormat::Exponent, 4, 2); }, "1,235E+03"},
    {"general fraction", [] { return FloatToStr(0.1); }, "0,1"},
    {"general third", [] { return FloatToStr(1.0 / 3); }, "0,333333333333333"},
    {"general tiny", [] { return FloatToStr(0.000001); }, "1E-6"},
    {"general huge", [] { return FloatToStr(123456789012345678.0); }, "1,23456789012346E17"},
    // date-time patterns
    {"date and minutes", [] { return FormatDateTime(u"dd/mm/yyyy hh:nn", kTuesday); }, "05/03/2024 14:07"},
    {"short date", [] { return FormatDateTime(u"dd/mm/yyyy", kTuesday); }, "05/03/2024"},
    {"time", [] { return FormatDateTime(u"hh:nn:ss", kTuesday); }, "14:07:09"},
    {"m after an hour is minutes", [] { return FormatDateTime(u"hh:mm", kTuesday); }, "14:07"},
    {"unpadded", [] { return FormatDateTime(u"d/m/yy h:n", kTuesday); }, "5/3/24 14:7"},
    {"names", [] { return FormatDateTime(u"dddd, d 'de' mmmm", kTuesday); }, "terça-feira, 5 de março"},
    {"twelve-hour clock", [] { return FormatDateTime(u"h:nn am/pm", kTuesday); }, "2:07 pm"},
    {"c with time", [] { return FormatDateTime(u"c", kTuesday); }, "05/03/2024 14:07:09"},
    {"c without time", [] { return DateTimeToStr(EncodeDate(2024, 3, 5)); }, "05/03/2024"},
    {"date separator from settings", [] { return FormatDateTime(u"ddddd", kTuesday, DashDates()); },
     "05-03-2024"},
    {"three hours as a fraction", [] { return FormatDateTime(u"dd/mm/yyyy hh:nn", 0.125); },
     "30/12/1899 03:00"},
    {"case does not matter", [] { return FormatDateTime(u"DD/MM/YYYY HH:NN", kTuesday); },
     "05/03/2024 14:07"},
};

} // namespace

// Rounding comes before grouping and before the choice of section: 999.999 becomes 1.000,00, and
// 0.004 rounds to zero and so prints the third section, "Zero". It also works on decimal digits,
// so 1.005 gives 1,01 although the nearest double lies slightly below 1.005. An empty negative
// section falls back to the first one with a minus sign, as -5 shows.
TEST(FormatRules, EveryCaseOfTheTable) {
    for (const Case& c : kCases) {
        // toStdString yields UTF-8, so the accented day and month names match only if the expected
        // literals are compiled as UTF-8 too. A mismatch prints the row's label and the loop goes
        // on, so one run reports every failing row.
        EXPECT_EQ(c.produce().toStdString(), std::string(c.expected)) << c.what;
    }
}

TEST(FormatRules, DateTimeDoubleRoundTripsThroughQDateTime) {
    // Day zero is 30/12/1899, which puts 5 March 2024 at day 45356. Exact comparison is fine
    // because a double holds whole numbers of this size without error.
    EXPECT_EQ(EncodeDate(2024, 3, 5), 45356.0);
    const QDateTime dt(QDate(2024, 3, 5), QTime(14, 7, 9, 250));
    // The 250 ms are there on purpose. This time of day has no exact binary fraction, so the way
    // back must round to the nearest millisecond; cutting off the remainder could land one
    // millisecond early.
    EXPECT_EQ(DateTimeToQDateTime(DateTimeFromQDateTime(dt)), dt);
    // With no whole days the date is day zero itself, and 0.125 of 24 hours is 03:00.
    EXPECT_EQ(DateTimeToQDateTime(0.125), QDateTime(QDate(1899, 12, 30), QTime(3, 0)));
}

TEST(FormatRules, TextToFloatUsesTheModuleDecimalSeparator) {
    double v = 0;
    EXPECT_TRUE(TextToFloat(u"1234,56", v, ModuleSettings()));
    EXPECT_DOUBLE_EQ(v, 1234.56);
    // Thousands separators are refused, not skipped, so text grouped by FormatFloat, such as
    // 1.234,56, cannot be passed straight back in. Only the return value is checked here, not what
    // v holds after a failure.
    EXPECT_FALSE(TextToFloat(u"1.234,56", v, ModuleSettings()));
    // Empty text counts as a failure and is not read as zero, so callers can tell a blank field
    // from a typed 0.
    EXPECT_FALSE(TextToFloat(u"", v, ModuleSettings()));
}
