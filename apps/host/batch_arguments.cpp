/*
 * Turns the words of a batch command line into a BatchOptions, or into one usage message when they
 * do not make a valid call. A single pass checks each word against the two sets of option names
 * and takes the following word along when the option needs a value. Rules that tie options
 * together wait until the pass is over, because options may come in any order. The first problem
 * ends the parse and leaves the options read so far beside the message, so a caller must look at
 * usageError before it uses them.
 */
#include "batch_arguments.h"

#include <QDate>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <set>

#include "platform/text/plain_number.h"
#include "platform/text/shortened.h"

namespace host {

namespace {

// Whether `typed`, a whole number written out in digits, is not the number `value` holds: a code of more
// digits than a double keeps would be read, and quoted back, as another number.
bool LosesDigits(const std::string& typed, double value) {
    // Below 1e15 a double holds a whole number exactly, so only longer codes are compared digit by
    // digit. Text with a point or an exponent is left out, since its characters would not line up
    // with the plain digits.
    if (std::fabs(value) < 1e15 || std::fmod(value, 1.0) != 0 ||
        typed.find_first_of(".eE") != std::string::npos)
        return false;
    // For example, 9007199254740993 has no double of its own and is read as 9007199254740992; the
    // last digits differ, so the result is true.
    const std::string exact = plain_number::Fixed(std::fabs(value), 0);
    // The sign and the leading zeros are skipped before comparing, because `exact` is made from
    // the absolute value and has neither: +0009007199254740992 counts as the same number.
    std::size_t first = typed.find_first_not_of("+-");
    first = typed.find_first_not_of('0', first == std::string::npos ? 0 : first);
    return first == std::string::npos || typed.substr(first) != exact;
}

const std::set<std::string>& OptionsWithValue() {
    // A name added here needs its own branch in ParseBatchArguments too, or its value is taken
    // from the line and dropped without a message.
    static const std::set<std::string> options{"--server", "--company", "--language", "--report", "--from",
                                               "--to",     "--explain", "--compare",  "--columns"};
    return options;
}

const std::set<std::string>& Flags() {
    // The parser's last else stands for --verbose, so a flag added here without a branch of its
    // own would switch that on.
    static const std::set<std::string> flags{"--module", "--cost-objects", "--verbose", "--chart",
                                             "--vertical"};
    return flags;
}

bool IsOption(const std::string& text) {
    return OptionsWithValue().count(text) > 0 || Flags().count(text) > 0;
}

bool EndsWithNoCase(const std::string& text, const char* suffix) {
    return QString::fromStdString(text).endsWith(QString::fromLatin1(suffix), Qt::CaseInsensitive);
}

std::optional<QDate> DateOf(const std::string& text) {
    // Text that does not fit the pattern and days that do not exist, such as 2023-02-29, both give
    // an invalid QDate and so an empty result.
    const QDate d = QDate::fromString(QString::fromStdString(text), "yyyy-MM-dd");
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

std::string Usage(const std::string& reason) {
    return "ctb-host: " + reason;
}

} // namespace

std::string QuotedArgument(const std::string& text) {
    // Shortening comes before quoting, so the closing quote is there even when the text was cut.
    return "'" + text::Shortened(text) + "'";
}

BatchArguments ParseBatchArguments(const std::vector<std::string>& args) {
    BatchArguments parsed;
    BatchOptions& o = parsed.options;
    // Hands back a copy of `parsed` with the message filled in, so that `return fail(...)` both
    // reports the problem and ends the parse.
    auto fail = [&](const std::string& reason) {
        parsed.usageError = Usage(reason);
        return parsed;
    };
    std::set<std::string> seen;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (!IsOption(option))
            return fail("unknown option " + QuotedArgument(option));
        // A repeated option is refused, so a second value cannot silently replace the first. The
        // set is used again after the loop to tell which options were typed.
        if (!seen.insert(option).second)
            return fail(option + " given more than once");
        if (Flags().count(option)) {
            if (option == "--module")
                o.module = true;
            else if (option == "--cost-objects")
                o.costObjects = true;
            else if (option == "--chart")
                o.chart = true;
            else if (option == "--vertical")
                o.vertical = true;
            else
                o.verbose = true;
            continue;
        }
        // An option where a value should be means the value was left out.
        if (i + 1 >= args.size() || IsOption(args[i + 1]))
            return fail(option + " needs a value");
        // Steps over the value, so the loop's own increment lands on the next option.
        const std::string& value = args[++i];
        if (option == "--server") {
            if (value.empty())
                return fail("--server needs a server (sqlite:<folder> or postgresql:<conninfo>)");
            o.server = value;
        } else if (option == "--company") {
            std::optional<double> company = plain_number::Parse(value);
            if (!company || !std::isfinite(*company))
                return fail("--company needs a company code (a number), not " + QuotedArgument(value));
            if (LosesDigits(value, *company))
                return fail("--company " + QuotedArgument(value) +
                            " has more digits than a company code can hold");
            o.company = *company;
            o.companyText = value;
        } else if (option == "--language") {
            std::optional<std::int64_t> language = plain_number::ParseInteger(value);
            if (!language || *language < 1 || *language > 3)
                return fail("--language needs 1, 2 or 3, not " + QuotedArgument(value));
            o.language = static_cast<int>(*language);
        } else if (option == "--report") {
            if (value.empty())
                return fail("--report needs a file path (.pdf or .xlsx)");
            if (!EndsWithNoCase(value, ".pdf") && !EndsWithNoCase(value, ".xlsx"))
                return fail("--report needs a .pdf or .xlsx file, not " + QuotedArgument(value));
            o.report = value;
        } else if (option == "--from" || option == "--to") {
            // Only the check happens here; the text itself is stored. The comparison after the
            // loop relies on it when it dereferences DateOf untested.
            if (!DateOf(value))
                return fail("invalid date " + QuotedArgument(value) + " for " + option +
                            " (expected YYYY-MM-DD)");
            (option == "--from" ? o.from : o.to) = value;
        } else if (option == "--compare") {
            if (value != "previous" && value != "last-year")
                return fail("--compare needs previous or last-year, not " + QuotedArgument(value));
            // Zero stays the mark for an option that was not given, which the checks below and the
            // batch run test for; --columns works the same way.
            o.compare = value == "previous" ? 1 : 2;
        } else if (option == "--columns") {
            if (value != "monthly" && value != "quarterly")
                return fail("--columns needs monthly or quarterly, not " + QuotedArgument(value));
            o.columns = value == "monthly" ? 1 : 2;
        } else if (option == "--explain") {
            if (value.empty())
                return fail("--explain needs the name of a figure (e.g. CMV)");
            o.explain = value;
        }
    }
    // These options only shape a report, so without one they are refused rather than ignored. The
    // other options, such as --module or --company, make a valid call without a report.
    if (o.report.empty()) {
        for (const char* needsReport : {"--from", "--to", "--explain", "--compare", "--chart",
                                        "--cost-objects", "--columns", "--vertical"})
            if (seen.count(needsReport))
                return fail(std::string(needsReport) + " needs --report");
        return parsed;
    }
    if (o.from.empty() || o.to.empty())
        return fail("--report needs --from and --to (YYYY-MM-DD)");
    // The dates are compared as dates, and equal ones pass: 2024-05-01 to 2024-05-01 is a period
    // of one day.
    if (*DateOf(o.from) > *DateOf(o.to))
        return fail("--from " + o.from + " is after --to " + o.to);
    // From here on the checks concern --explain, which writes rows to a workbook instead of the
    // statement. --cost-objects is not among the options refused with it and still reaches the
    // module's request.
    if (!o.explain.empty() && !EndsWithNoCase(o.report, ".xlsx"))
        return fail("--explain needs --report with a workbook path (.xlsx)");
    if (!o.explain.empty() && o.compare != 0)
        return fail("--explain lists one figure of one period: it takes no --compare");
    if (!o.explain.empty() && o.chart)
        return fail("--explain lists one figure of one period: it takes no --chart");
    if (!o.explain.empty() && (o.columns != 0 || o.vertical))
        return fail("--explain lists one figure of one period: it takes no --columns or --vertical");
    return parsed;
}

bool IsWorkbookPath(const std::string& path) {
    return EndsWithNoCase(path, ".xlsx");
}

} // namespace host
