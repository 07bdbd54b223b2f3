#pragma once

#include <string>
#include <vector>

namespace host {

// What a batch run was asked to do, read from its command line.
struct BatchOptions {
    std::string server; // empty: the settings' server
    double company = 1;
    std::string companyText = "1"; // as typed, for messages
    int language = 1;
    bool module = false;
    std::string report; // a .pdf or .xlsx path
    std::string from;
    std::string to;
    bool costObjects = false;
    std::string explain; // a figure whose rows go to the --report workbook instead of the report
    int compare = 0;     // --compare: 1 previous, 2 last-year (CTB003_COMPARAR_...)
    bool chart = false;  // --chart: the main results as a chart, the report's last page or a chart sheet
    int columns = 0;     // --columns: 1 monthly, 2 quarterly (CTB003_COLUNAS_...)
    bool vertical =
        false; // --vertical: each figure's share of net revenue in the comparison and period blocks
    bool verbose = false;
};

// The options, or the reason they are not a valid call (a usage error, exit code 2) in `usageError`.
struct BatchArguments {
    BatchOptions options;
    std::string usageError;
};

BatchArguments ParseBatchArguments(const std::vector<std::string>& args);

// An argument as a message quotes it, in quotes, at most a few hundred characters of it.
std::string QuotedArgument(const std::string& text);
// Whether --report names a workbook (by its extension, as the module tells them apart).
bool IsWorkbookPath(const std::string& path);

} // namespace host
