#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "platform/report/page_list.h"
#include "platform/report/report.h"
#include "platform/report/table_pipeline.h"

namespace report_test {

struct PlacedText {
    int page; // 1-based
    double x;
    double y; // baseline, points from the top
    QString text;
};

std::vector<PlacedText> TextsOf(const report::PageList& pages);
// The first text equal to `text` (on `page` when given).
std::optional<PlacedText> FindText(const report::PageList& pages, const QString& text, int page = 0);
int CountText(const report::PageList& pages, const QString& text);

report::PageList Produce(report::Report& report);
// Writes the report to a PDF file and returns `pdftotext -layout` of it, pages split at form feeds.
std::vector<QString> PdfPages(report::Report& report, const QString& fileName);

// Expenses by cost object: the list the sample reports run over.
std::unique_ptr<report::TablePipeline> ExpenseRows(int objects, int rowsPerObject);

// A list with a page header and footer (page number and print date), a group per cost object whose
// heading repeats on new pages, per-group sums and a closing total.
struct ExpenseReport {
    std::unique_ptr<report::TablePipeline> rows;
    std::unique_ptr<report::Report> report;
};
ExpenseReport MakeExpenseReport(int objects, int rowsPerObject);

} // namespace report_test
