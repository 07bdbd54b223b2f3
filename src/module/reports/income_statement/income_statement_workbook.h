#pragma once

#include <QDateTime>

#include "platform/xlsx/workbook.h"

namespace ctb::income_statement {
class IncomeStatementQueries;
} // namespace ctb::income_statement

namespace report_windows {

class IncomeStatementLayout;

// The income statement of a finished run as a workbook: the summary block, the stock list by family and
// group with its totals, and the expense list (with its cost objects and their subtotals when the run
// lists them), each figure the number the report prints, in the report's display format. Each sheet opens
// with the report's header: company, period, database user and emission time.
xlsx::Workbook IncomeStatementWorkbook(ctb::income_statement::IncomeStatementQueries& queries,
                                       const IncomeStatementLayout& layout, bool byCostObject,
                                       const QDateTime& emitted);

// A report display format as a spreadsheet number format ("##,#0.00" → "#,##0.00").
std::string SpreadsheetNumberFormat(const std::string& displayFormat);

} // namespace report_windows
