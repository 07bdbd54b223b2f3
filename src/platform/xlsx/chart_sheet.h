#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace xlsx {

// A block of one worksheet's cells, rows and columns counted from 0 as the worksheet's are.
struct CellRange {
    std::string sheet;
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = 0;
    int lastColumn = 0;
};

// A sheet that is a chart of columns, the series side by side. The chart holds no figure of its own:
// each series reads its name and its values, and every series its categories, from worksheet cells, so
// the chart follows an edit of them in the spreadsheet.
struct ColumnChartSheet {
    struct Series {
        CellRange name; // one cell
        CellRange values;
        std::uint32_t color = 0x1f4e79; // RGB
    };
    std::string name;
    std::string title;
    std::string valueFormat; // the value axis's number format, empty for the general one
    CellRange categories;
    std::vector<Series> series;
};

} // namespace xlsx
