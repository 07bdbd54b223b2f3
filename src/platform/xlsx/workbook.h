#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "chart_sheet.h"

// An Excel 2007 workbook kept in memory and written to a file as a whole: worksheets that can be cleared,
// added and named, cells written as numbers, integers, date-times or texts, and column widths.
namespace xlsx {

struct Cell {
    enum class Kind { Number, Integer, DateTime, Text };
    Kind kind = Kind::Text;
    double number = 0; // Number, and DateTime as days since 30/12/1899 with the time as the fraction
    std::int64_t integer = 0;
    std::string text;
    std::string numberFormat; // a spreadsheet number format ("#,##0.00"), empty for the general one
};

class Worksheet {
public:
    explicit Worksheet(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // Values, column widths and everything else the sheet held.
    void Clear();

    // Rows and columns count from 0 (row 0 is the spreadsheet's row 1, column 0 its column A).
    void WriteNumber(int row, int column, double value, std::string numberFormat = {});
    void WriteInteger(int row, int column, std::int64_t value);
    // Shown as a date (dd/mm/yyyy), with the time of day (hh:mm:ss) when the value has one.
    void WriteDateTime(int row, int column, double days);
    void WriteText(int row, int column, std::string text);
    const Cell* At(int row, int column) const;
    const std::map<std::pair<int, int>, Cell>& Cells() const { return cells_; }

    // In the spreadsheet's character units; a column never set has the default width.
    static constexpr double kDefaultWidth = 8.43;
    double ColumnWidth(int column) const;
    void SetColumnWidth(int column, double width);
    const std::map<int, double>& ColumnWidths() const { return widths_; }
    // The rows above `row` and the columns left of `column` stay in view as the sheet scrolls (0: none).
    void FreezePanes(int row, int column) { frozen_ = {row, column}; }
    std::pair<int, int> FrozenPanes() const { return frozen_; }

private:
    std::string name_;
    std::pair<int, int> frozen_{0, 0};
    std::map<std::pair<int, int>, Cell> cells_;
    std::map<int, double> widths_;
};

class Workbook {
public:
    // A new workbook has one empty worksheet, "Sheet1".
    Workbook();

    int SheetCount() const { return static_cast<int>(sheets_.size()); }
    Worksheet& Sheet(int index) { return sheets_.at(static_cast<std::size_t>(index)); }
    const Worksheet& Sheet(int index) const { return sheets_.at(static_cast<std::size_t>(index)); }
    // Appends an empty worksheet named "SheetN", N the new sheet count (or the next number not taken).
    Worksheet& AddSheet();
    // Chart sheets come after the worksheets, in the order they are added.
    void AddChartSheet(ColumnChartSheet chart) { charts_.push_back(std::move(chart)); }
    const std::vector<ColumnChartSheet>& ChartSheets() const { return charts_; }

    // Writes the workbook to `path`, replacing a file there. The file is written beside the target and
    // takes its place only when complete, so a failure leaves an earlier file as it was; a file replaced
    // keeps its permissions, and a symbolic link stays and leads to the new file. Throws
    // std::runtime_error with the reason (files::WriteError for a full disk or a missing folder).
    void Save(const std::string& path) const;

private:
    std::deque<Worksheet> sheets_; // references to sheets stay valid as sheets are added
    std::vector<ColumnChartSheet> charts_;
};

} // namespace xlsx
