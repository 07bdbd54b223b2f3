#pragma once

#include <QDateTime>

#include <string>
#include <vector>

#include "platform/db/connection.h"

#include "platform/xlsx/workbook.h"
#include "run_header.h"

namespace ctb::income_statement {
class IncomeStatementQueries;
} // namespace ctb::income_statement

namespace report_windows {

// The block by month or quarter of a run laid out so (see ctb::income_statement::PeriodRows): its rows,
// the columns' titles ("jan/2024", ..., "Total") and whether the shares of net revenue print.
struct PeriodSheet {
    db::ResultSet rows;
    std::vector<std::string> titles;
    bool vertical = false;
};

// The income statement of a finished run as a workbook: the summary block, the stock list by family and
// group with its totals, and the expense list (with its cost objects and their subtotals when the run
// lists them), each figure the number the report prints, in the report's display format. Each sheet opens
// with the run's header (company, period, database user) and the emission time. A run that compares
// (`compared`, the comparison period's queries) adds the comparison period's figure, the variation and
// its share beside each figure of the summary, and a sheet of the expense lines of either period.
// `chart` adds the main results below the summary and a chart sheet of them, "Gráfico", after the
// other sheets. `period` adds the sheet "Por período" after "Resumo".
xlsx::Workbook IncomeStatementWorkbook(ctb::income_statement::IncomeStatementQueries& queries,
                                       const RunHeader& header, const QDateTime& emitted,
                                       ctb::income_statement::IncomeStatementQueries* compared = nullptr,
                                       bool chart = false, const PeriodSheet* period = nullptr);

// A report display format as a spreadsheet number format ("##,#0.00" → "#,##0.00").
std::string SpreadsheetNumberFormat(const std::string& displayFormat);

} // namespace report_windows
