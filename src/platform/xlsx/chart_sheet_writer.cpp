/*
 * Builds a column chart in an open workbook from cell ranges alone, then places it on a chart
 * sheet of its own. The first step that fails ends the work with a message, and what was already
 * added stays in the workbook, which owns it and frees it when closed.
 */
#include "chart_sheet_writer.h"

namespace xlsx::detail {

namespace {

// The library's row and column types are unsigned and nothing is checked here, so indexes must be
// in range already.
lxw_row_t Row(int row) {
    return static_cast<lxw_row_t>(row);
}

lxw_col_t Column(int column) {
    return static_cast<lxw_col_t>(column);
}

} // namespace

std::string AddChartSheet(lxw_workbook* book, const ColumnChartSheet& chart) {
    lxw_chartsheet* sheet = workbook_add_chartsheet(book, chart.name.c_str());
    if (!sheet)
        return "nome de planilha inválido: \"" + chart.name + "\"";
    lxw_chart* columns = workbook_add_chart(book, LXW_CHART_COLUMN);
    if (!columns)
        return "o gráfico \"" + chart.name + "\" não pôde ser criado";
    if (!chart.title.empty())
        chart_title_set_name(columns, chart.title.c_str());
    const CellRange& c = chart.categories;
    for (const ColumnChartSheet::Series& s : chart.series) {
        // Added without ranges, which are then set from numbers, so no cell formula has to be put
        // together as text.
        lxw_chart_series* series = chart_add_series(columns, nullptr, nullptr);
        if (!series)
            return "a série do gráfico \"" + chart.name + "\" não pôde ser criada";
        // Every series is given the same categories.
        chart_series_set_categories(series, c.sheet.c_str(), Row(c.firstRow), Column(c.firstColumn),
                                    Row(c.lastRow), Column(c.lastColumn));
        const CellRange& v = s.values;
        chart_series_set_values(series, v.sheet.c_str(), Row(v.firstRow), Column(v.firstColumn),
                                Row(v.lastRow), Column(v.lastColumn));
        // Only the first cell of the name's range is read.
        chart_series_set_name_range(series, s.name.sheet.c_str(), Row(s.name.firstRow),
                                    Column(s.name.firstColumn));
        lxw_chart_fill fill{};
        fill.color = s.color;
        chart_series_set_fill(series, &fill);
    }
    if (!chart.valueFormat.empty())
        chart_axis_set_num_format(columns->y_axis, chart.valueFormat.c_str());
    chart_legend_set_position(columns, LXW_CHART_LEGEND_BOTTOM);
    if (chartsheet_set_chart(sheet, columns) != LXW_NO_ERROR)
        return "o gráfico \"" + chart.name + "\" não pôde ser posto em sua planilha";
    return {};
}

} // namespace xlsx::detail
