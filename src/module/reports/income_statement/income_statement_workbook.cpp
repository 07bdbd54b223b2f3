/*
 * Writes a finished income statement run into a workbook, one sheet per block of the report.
 * IncomeStatementWorkbook names each sheet, lets Header fill its first rows and passes the row
 * that Header returns to the function that writes the block. From there each block counts its own
 * row upwards as it writes, so the order of the statements is the order on the sheet. Numbers go
 * through Figure, which leaves a missing value as an empty cell and turns the report's display
 * format into the spreadsheet's. The chart sheet holds no numbers of its own: it points at cells
 * written below the summary, so the summary must be filled first.
 */
#include "income_statement_workbook.h"

#include <optional>
#include <string_view>

#include "income_statement_layout.h"

#include "module/reports/income_statement/queries/comparison_rows.h"
#include "module/reports/income_statement/queries/figure_catalogue.h"
#include "module/reports/income_statement/queries/income_statement_chain.h"
#include "module/reports/income_statement/queries/main_results.h"
#include "platform/format/date_time_format.h"

namespace report_windows {

namespace {

// The report's display formats, as the layout gives them.
const std::string kMoney = "##,#0.00";
// SpreadsheetNumberFormat compares with these strings as a whole, so a changed format here needs
// its translation there changed too.
const std::string kWeight = "##,#0.000";
const std::string kCount = "##,#0";

// A figure of a row, or nothing when the field is null (or there is no such row): the report prints a
// null as a blank, and so does the workbook.
std::optional<double> Number(db::Query& q, std::size_t row, const char* field) {
    // An unknown field and a row past the end both end as nothing, so callers need no check of
    // their own.
    auto f = q.FindField(field);
    if (!f || row >= static_cast<std::size_t>(q.RecordCount()))
        return std::nullopt;
    // CellAt takes a column index, so the name of the field found is looked up among the result's
    // columns first.
    for (std::size_t c = 0; c < q.FieldCount(); ++c)
        if (q.ColumnAt(c).name == f->FieldName()) {
            const db::Value& value = q.CellAt(row, c);
            if (value.IsNull())
                return std::nullopt;
            return value.AsFloat();
        }
    return std::nullopt;
}

// A field's value as text, empty when the field is not found or null. Unlike Number it does not
// compare the row with the record count: the caller keeps it below RecordCount, as the list loops
// do.
std::string Text(db::Query& q, std::size_t row, const char* field) {
    auto f = q.FindField(field);
    if (!f)
        return {};
    for (std::size_t c = 0; c < q.FieldCount(); ++c)
        if (q.ColumnAt(c).name == f->FieldName()) {
            const db::Value& v = q.CellAt(row, c);
            if (v.IsNull())
                return {};
            // Codes may arrive as numbers. With 15 significant digits and the 'g' form, 12.0
            // becomes "12" without trailing zeros, and a whole number of up to 15 digits is
            // written without an exponent.
            if (v.Type() == db::FieldType::Float || v.Type() == db::FieldType::Integer)
                return QString::number(v.AsFloat(), 'g', 15).toStdString();
            return v.AsString();
        }
    return {};
}

// A sheet with the report's header in its first rows; returns the row after it.
int Header(xlsx::Worksheet& sheet, const std::string& title, const RunHeader& header,
           const QDateTime& emitted) {
    // Rows and columns count from 0; labels go in column 0 and their values in column 1.
    sheet.WriteText(0, 0, "Demonstrativo do Resultado do Exercício - " + title);
    sheet.WriteText(1, 0, "Empresa:");
    sheet.WriteText(1, 1, header.empresa.toStdString());
    sheet.WriteText(2, 0, "Período:");
    sheet.WriteText(2, 1, header.PeriodLine().toStdString());
    sheet.WriteText(3, 0, "Usuário:");
    sheet.WriteText(3, 1, header.usuario.toStdString());
    sheet.WriteText(4, 0, "Emissão:");
    sheet.WriteDateTime(4, 1, format::DateTimeFromQDateTime(emitted));
    // Rows 0 to 4 are taken and row 5 stays empty, so a block starts at row 6.
    return 6;
}

// A figure the report leaves blank (null, or zero where it prints zero as a blank) stays an empty cell.
void Figure(xlsx::Worksheet& sheet, int row, int column, std::optional<double> value,
            const std::string& format, bool blankWhenZero = false) {
    // Only an exact zero is left out: 0.001 is still written, though two decimals show it as 0.00.
    if (!value || (blankWhenZero && *value == 0))
        return;
    sheet.WriteNumber(row, column, *value, SpreadsheetNumberFormat(format));
}

// Returns the row of its last line.
int Summary(xlsx::Worksheet& sheet, int row, ctb::income_statement::IncomeStatementQueries& q,
            ctb::income_statement::IncomeStatementQueries* compared) {
    // The headings take the row passed in and the figures follow from the next one. The comparison
    // columns 3 to 5 exist only when there is a comparison period.
    sheet.WriteText(row, 0, "Resumo");
    sheet.WriteText(row, 1, "Sinal");
    sheet.WriteText(row, 2, "Valor");
    if (compared) {
        sheet.WriteText(row, 3, "Período de comparação");
        sheet.WriteText(row, 4, "Variação");
        sheet.WriteText(row, 5, "Var. %");
    }
    // The expense total prints zero, also where its statement leaves it blank.
    auto figure = [](ctb::income_statement::IncomeStatementQueries& queries, const char* field) {
        std::optional<double> value = ctb::income_statement::SummaryFigureOf(queries, field);
        // Going through string_view compares the characters; comparing two char pointers would
        // compare addresses.
        if (!value && std::string_view(field) == "VALOR_TOTAL")
            value = 0.0;
        return value;
    };
    for (const ctb::income_statement::Figure& f : ctb::income_statement::Figures()) {
        // The views are bit flags. A figure without the summary flag is skipped before the row
        // advances, so the block has no gaps.
        if (!(f.views & ctb::income_statement::kSummaryBlock))
            continue;
        ++row;
        std::string label = f.printed;
        // Drops trailing spaces. For a label of spaces alone the search gives npos, npos + 1 wraps
        // to 0 and the whole label is erased.
        label.erase(label.find_last_not_of(' ') + 1);
        sheet.WriteText(row, 0, label);
        sheet.WriteText(row, 1, f.sign);
        const std::optional<double> value = figure(q, f.field);
        Figure(sheet, row, 2, value, f.format);
        // Compared as the PDF compares it (a share of revenue is not: its variation would be one of
        // percentages).
        if (compared && (f.views & ctb::income_statement::kComparison)) {
            const std::optional<double> then = figure(*compared, f.field);
            Figure(sheet, row, 3, then, f.format);
            Figure(sheet, row, 4, ctb::income_statement::Variation(value, then), f.format);
            Figure(sheet, row, 5, ctb::income_statement::VariationPercent(value, then), f.format);
        }
    }
    sheet.SetColumnWidth(0, 36);
    sheet.SetColumnWidth(2, 18);
    if (compared)
        for (int c = 3; c <= 5; ++c)
            sheet.SetColumnWidth(c, 20);
    // The caller places the main results relative to this row. If no figure qualified it is still
    // the heading row.
    return row;
}

// The main results below the summary, in the columns of its figures, and the chart sheet that reads
// them there. The chart needs them in one block of cells: the summary lists them among the others.
xlsx::ColumnChartSheet ChartOfMainResults(xlsx::Worksheet& sheet, int row,
                                          ctb::income_statement::IncomeStatementQueries& q,
                                          ctb::income_statement::IncomeStatementQueries* compared) {
    // Both periods come from one call, so the current and compared values of a result share a row
    // and the chart's series stay aligned with its categories.
    const std::vector<ctb::income_statement::MainResult> results =
        ctb::income_statement::MainResults(q, compared);
    sheet.WriteText(row, 0, "Principais resultados");
    sheet.WriteText(row, 2, "Período atual");
    if (compared)
        sheet.WriteText(row, 3, "Período de comparação");
    // The first row of data. The row above holds the headings, which the series use as their names
    // through first - 1.
    const int first = row + 1;
    for (const ctb::income_statement::MainResult& r : results) {
        ++row;
        sheet.WriteText(row, 0, r.label);
        Figure(sheet, row, 2, r.current, kMoney);
        if (compared)
            Figure(sheet, row, 3, r.compared, kMoney);
    }
    xlsx::ColumnChartSheet chart;
    chart.name = "Gráfico";
    chart.title = "Principais resultados";
    // Already in the spreadsheet's own notation, since it is set directly and does not pass
    // through SpreadsheetNumberFormat.
    chart.valueFormat = "#,##0";
    // A range is the sheet name, then first row, first column, last row and last column. With the
    // headings in row 22 and four results, first is 23 and the range ends at row 26.
    chart.categories = {sheet.Name(), first, 0, row, 0};
    // The colour constants carry alpha in their top byte, as the printed chart reads them with
    // fromRgba; the mask keeps only red, green and blue.
    chart.series.push_back({{sheet.Name(), first - 1, 2, first - 1, 2},
                            {sheet.Name(), first, 2, row, 2},
                            IncomeStatementLayout::kChartCurrent & 0xffffff});
    if (compared)
        chart.series.push_back({{sheet.Name(), first - 1, 3, first - 1, 3},
                                {sheet.Name(), first, 3, row, 3},
                                IncomeStatementLayout::kChartCompared & 0xffffff});
    return chart;
}

// The expense lines of either period, as the report's comparison block lists them.
void ComparedExpenses(xlsx::Worksheet& sheet, int row, ctb::income_statement::IncomeStatementQueries& q,
                      ctb::income_statement::IncomeStatementQueries& compared) {
    const char* headings[] = {"Objeto de custo / Conta", "Período atual", "Período de comparação", "Variação",
                              "Var. %"};
    for (int c = 0; c < 5; ++c)
        sheet.WriteText(row, c, headings[c]);
    sheet.SetColumnWidth(0, 60);
    for (int c = 1; c < 5; ++c)
        sheet.SetColumnWidth(c, 20);
    for (const std::vector<db::Value>& line : ctb::income_statement::ComparisonRows(q, compared).rows) {
        // The comparison rows also hold the summary's figures, which the summary sheet already
        // shows, so only the expense section is kept.
        if (line.at(0).AsString() != "Despesas")
            continue;
        ++row;
        sheet.WriteText(row, 0, line.at(1).AsString());
        for (int c = 1; c < 5; ++c) {
            // Cells 0 and 1 of a line are its section and description, so sheet column c reads
            // cell c + 1: the current period in column 1 comes from cell 2.
            const db::Value& v = line.at(static_cast<std::size_t>(c) + 1);
            Figure(sheet, row, c, v.IsNull() ? std::nullopt : std::optional<double>(v.AsFloat()), kMoney);
        }
    }
}

// The block by month or quarter: a row per figure and expense line, the columns' titles (with their
// dates) on top, the shares of net revenue beside each figure when asked; the titles stay in view.
void ByPeriod(xlsx::Worksheet& sheet, int row, const PeriodSheet& period) {
    const db::ResultSet& rows = period.rows;
    const std::size_t columns = period.titles.size();
    // With shares each period takes two sheet columns, the figure and its share. The third period
    // (c = 2) then starts at column 1 + 2 * 2 = 5 with its share in 6; without shares it is at
    // column 3.
    const int step = period.vertical ? 2 : 1;
    sheet.WriteText(row, 0, "Demonstrativo por período");
    for (std::size_t c = 0; c < columns; ++c) {
        const int at = 1 + static_cast<int>(c) * step;
        sheet.WriteText(row, at, period.titles[c]);
        sheet.SetColumnWidth(at, 18);
        if (period.vertical) {
            sheet.WriteText(row, at + 1, "AV %");
            sheet.SetColumnWidth(at + 1, 9);
        }
    }
    sheet.SetColumnWidth(0, 60);
    // Must run while row is still the title row, as the loop below moves it on. The report's
    // header above and the description column are frozen along with the titles.
    sheet.FreezePanes(row + 1, 1);
    // Index of a line's first figure. The figures of all columns come first, then the shares in
    // the same order: with 13 titles the figures are cells 5 to 17 and the shares 18 to 30. The
    // share cells are read only when shares are asked for.
    const std::size_t firstValue = 5;
    std::string section;
    for (const std::vector<db::Value>& line : rows.rows) {
        // A section's name gets a row of its own when it changes, so the rows must arrive grouped
        // by section; one that came back later would be headed again.
        if (line.at(0).AsString() != section) {
            section = line.at(0).AsString();
            sheet.WriteText(++row, 0, section);
        }
        ++row;
        sheet.WriteText(row, 0, line.at(1).AsString());
        auto number = [&](std::size_t index) {
            const db::Value& v = line.at(index);
            return v.IsNull() ? std::nullopt : std::optional<double>(v.AsFloat());
        };
        for (std::size_t c = 0; c < columns; ++c) {
            const int at = 1 + static_cast<int>(c) * step;
            Figure(sheet, row, at, number(firstValue + c), kMoney);
            if (period.vertical)
                Figure(sheet, row, at + 1, number(firstValue + columns + c), kMoney);
        }
    }
}

// One row per record, with three descriptive columns and twelve figures from column 3 on, then a
// total. The totals are added up here from the records, not read from the query.
void Stock(xlsx::Worksheet& sheet, int row, db::Query& q) {
    struct Column {
        const char* heading;
        const char* field;
        // Only a pointer is held, so the string must outlive the table, as the constants and the
        // local general do.
        const std::string* format;
    };
    const std::string general;
    const Column columns[] = {
        {"Estoque Inicial Qtd", "QUANTIDADE_ESTOQUE_INICIAL", &kCount},
        {"Estoque Inicial Peso", "PESO_ESTOQUE_INICIAL", &kWeight},
        {"Estoque Inicial Valor", "VALOR_ESTOQUE_INICIAL", &kMoney},
        {"Compras Qtd", "COMPRA_QUANTIDADE", &kCount},
        {"Compras Peso", "COMPRA_PESO", &kWeight},
        {"Compras Valor", "COMPRA_VALOR", &kMoney},
        {"Vendas Qtd", "VENDA_QUANTIDADE", &kCount},
        {"Vendas Peso", "VENDA_PESO", &kWeight},
        {"Vendas Valor", "VENDA_VALOR", &kMoney},
        {"Estoque Final Qtd", "QUANTIDADE_ESTOQUE_FINAL", &general},
        {"Estoque Final Peso", "PESO_ESTOQUE_FINAL", &kWeight},
        {"Estoque Final Valor", "VALOR_ESTOQUE_FINAL", &kMoney},
    };
    sheet.WriteText(row, 0, "Fam");
    sheet.WriteText(row, 1, "Grupo");
    sheet.WriteText(row, 2, "Nome do grupo");
    for (int c = 0; c < 12; ++c) {
        sheet.WriteText(row, 3 + c, columns[c].heading);
        sheet.SetColumnWidth(3 + c, 16);
    }
    sheet.SetColumnWidth(2, 36);
    std::vector<double> totals(12, 0);
    for (std::size_t r = 0; r < static_cast<std::size_t>(q.RecordCount()); ++r) {
        ++row;
        sheet.WriteText(row, 0, Text(q, r, "CODIGO_FAMILIA"));
        sheet.WriteText(row, 1, Text(q, r, "CODIGO_GRUPO"));
        sheet.WriteText(row, 2, Text(q, r, "NOME_GRUPO"));
        for (int c = 0; c < 12; ++c) {
            const std::optional<double> v = Number(q, r, columns[c].field);
            // A null counts as zero in the total while its own cell stays empty. Zeros of a line
            // are left blank as well, through the last argument of Figure below.
            totals[static_cast<std::size_t>(c)] += v.value_or(0);
            Figure(sheet, row, 3 + c, v, *columns[c].format, true);
        }
    }
    // Written even when there are no records; the totals are then zeros, and they show because
    // this row does not blank them.
    ++row;
    sheet.WriteText(row, 0, "TOTAL");
    // The columns run in threes of quantity, weight and value, so c % 3 == 0 picks columns 0, 3, 6
    // and 9: all four quantity totals take the count format, the other totals the format of their
    // column.
    for (int c = 0; c < 12; ++c) {
        // The final-stock quantity's total prints with a count format.
        const std::string& format = c % 3 == 0 ? std::string("#,0;-#,0") : *columns[c].format;
        Figure(sheet, row, 3 + c, totals[static_cast<std::size_t>(c)], format);
    }
}

// The expense list, with a subtotal per cost object when byCostObject is set. Groups are found by
// comparing each line's code with the one before, so the lines must arrive ordered by cost object.
void Expenses(xlsx::Worksheet& sheet, int row, db::Query& q, bool byCostObject) {
    // The two cost object columns push all the others to the right: the account's code is in
    // column 2 with them and in column 0 without.
    const int first = byCostObject ? 2 : 0;
    if (byCostObject) {
        sheet.WriteText(row, 0, "Código");
        sheet.WriteText(row, 1, "Objeto de Custo");
        sheet.SetColumnWidth(1, 36);
    }
    const char* headings[] = {"Código", "Conta Contábil", "Créditos", "Débitos", "Saldo", "Proporção (%)"};
    for (int c = 0; c < 6; ++c)
        sheet.WriteText(row, first + c, headings[c]);
    sheet.SetColumnWidth(first + 1, 36);
    for (int c = 2; c < 6; ++c)
        sheet.SetColumnWidth(first + c, 16);
    const char* figures[] = {"CREDITO", "DEBITO", "SALDO", "PERCENTUAL"};
    const std::string* formats[] = {&kMoney, &kMoney, &kMoney, &kWeight};
    // Each line is added to both sets; closeGroup clears only the group's, while the totals run
    // through the whole list.
    double totals[4] = {0, 0, 0, 0}, group[4] = {0, 0, 0, 0};
    int groupLines = 0;
    std::string groupCode;
    const std::size_t rows = static_cast<std::size_t>(q.RecordCount());
    // Ends the group whose lines are already written, so it has to run before the next line takes
    // its row. For codes 10, 10, 20 the subtotal of 10 is written just before the line of 20, and
    // 20 gets none.
    auto closeGroup = [&] {
        // A cost object of one line has no subtotal: it would repeat its line.
        if (byCostObject && groupLines > 1) {
            ++row;
            sheet.WriteText(row, first + 1, "Subtotal");
            for (int c = 0; c < 4; ++c)
                Figure(sheet, row, first + 2 + c, group[c], *formats[c]);
        }
        // Cleared even when no subtotal was written, or a single-line group's figures would be
        // carried into the next one.
        for (double& g : group)
            g = 0;
        groupLines = 0;
    };
    for (std::size_t r = 0; r < rows; ++r) {
        const std::string code = Text(q, r, "CODIGO_OBJETO_CUSTO");
        // Before the first line there is no group to close, hence the check on r.
        if (r > 0 && code != groupCode)
            closeGroup();
        ++row;
        // The cost object is named only on the first line of its group. The r == 0 test covers a
        // first line whose code is empty and so equals the initial groupCode.
        if (byCostObject && (r == 0 || code != groupCode)) {
            sheet.WriteText(row, 0, code);
            sheet.WriteText(row, 1, Text(q, r, "DESCRICAO_OBJETO_CUSTO"));
        }
        // Updated only after both comparisons above, which need the previous line's code.
        groupCode = code;
        sheet.WriteText(row, first, Text(q, r, "CODIGO_EMPENHO"));
        sheet.WriteText(row, first + 1, Text(q, r, "CONTA_CONTABIL"));
        for (int c = 0; c < 4; ++c) {
            const std::optional<double> v = Number(q, r, figures[c]);
            totals[c] += v.value_or(0);
            group[c] += v.value_or(0);
            Figure(sheet, row, first + 2 + c, v, *formats[c]);
        }
        ++groupLines;
    }
    // The last group has no following line to close it.
    if (rows > 0)
        closeGroup();
    // An empty list ends with its headings, without a total row.
    if (rows == 0)
        return;
    ++row;
    sheet.WriteText(row, first, "TOTAL");
    for (int c = 0; c < 4; ++c)
        Figure(sheet, row, first + 2 + c, totals[c], *formats[c]);
}

} // namespace

// The whole string is matched, nothing is parsed. A format without a case here is handed on
// unchanged, so a new one with a grouped integer part needs a case of its own.
std::string SpreadsheetNumberFormat(const std::string& displayFormat) {
    // Our display formats and the spreadsheet's share their symbols; a grouped integer part is written
    // the spreadsheet's usual way.
    if (displayFormat == kMoney)
        return "#,##0.00";
    if (displayFormat == kWeight)
        return "#,##0.000";
    if (displayFormat == kCount)
        return "#,##0";
    // The format of the stock list's quantity totals, with a separate part for negative numbers.
    if (displayFormat == "#,0;-#,0")
        return "#,##0;-#,##0";
    return displayFormat;
}

// Each sheet is filled completely before the next one is added, so no sheet reference is used
// after a later AddSheet.
xlsx::Workbook IncomeStatementWorkbook(ctb::income_statement::IncomeStatementQueries& queries,
                                       const RunHeader& header, const QDateTime& emitted,
                                       ctb::income_statement::IncomeStatementQueries* compared, bool chart,
                                       const PeriodSheet* period) {
    xlsx::Workbook book;
    xlsx::Worksheet& summary = book.Sheet(0);
    // The chart's ranges store the sheet's name, so the name must be set before ChartOfMainResults
    // reads it.
    summary.SetName("Resumo");
    // Header runs first, as an argument, and its result is the row of the block's headings.
    const int last = Summary(summary, Header(summary, "Resumo", header, emitted), queries, compared);
    // last + 2 leaves one empty row between the summary and the main results.
    if (chart)
        book.AddChartSheet(ChartOfMainResults(summary, last + 2, queries, compared));
    if (period) {
        xlsx::Worksheet& sheet = book.AddSheet();
        sheet.SetName("Por período");
        ByPeriod(sheet, Header(sheet, "Demonstrativo por período", header, emitted), *period);
    }
    xlsx::Worksheet& stock = book.AddSheet();
    stock.SetName("Estoque por família e grupo");
    Stock(stock, Header(stock, "Demonstrativo por família e grupo", header, emitted), queries.Qr_Relatorio);
    xlsx::Worksheet& expenses = book.AddSheet();
    expenses.SetName("Despesas");
    Expenses(expenses, Header(expenses, "Demonstrativo de despesas", header, emitted),
             queries.Qr_DespesaContabil, header.listarObjetoCusto);
    if (compared) {
        xlsx::Worksheet& lines = book.AddSheet();
        lines.SetName("Comparativo de despesas");
        ComparedExpenses(lines, Header(lines, "Comparativo de despesas", header, emitted), queries,
                         *compared);
    }
    return book;
}

} // namespace report_windows
