#pragma once

#include <string>

#include <xlsxwriter.h>

#include "chart_sheet.h"

namespace xlsx::detail {

// Adds `chart` to `book` as a chart sheet. Returns what went wrong, or an empty text.
std::string AddChartSheet(lxw_workbook* book, const ColumnChartSheet& chart);

} // namespace xlsx::detail
