/*
 * Turns a point of the report preview into a request for the rows behind the figure printed there.
 * FigureDetailRequestAt chooses the source by the point's element name and hands the comparison
 * and period blocks to helpers that share BlockFigure. The printed value is read again from the
 * run's own result sets, so these must still hold the rows the pages were printed from. Reading
 * moves the current row of those queries and does not put it back.
 */
#include "figure_detail_request.h"

namespace report_windows {

namespace {

using ctb::income_statement::FigureDetail;

// A figure of a block that lists the summary figures and the expense lines, read from its row: the
// summary figure's detail, or the expense line's, over `run`.
std::optional<FigureDetailRequest> BlockFigure(db::Query& rows, int row, const std::string& field,
                                               const ctb::income_statement::RunParameters& run) {
    // Row and field come from the preview's point, so both are checked against the open result
    // before they are used.
    if (!rows.Active() || row < 0 || row >= rows.RecordCount() || !rows.FindField(field))
        return std::nullopt;
    rows.MoveTo(static_cast<std::size_t>(row));
    const double value = PrintedValue(rows.FieldByName(field));
    // CAMPO tells the two kinds of row apart: filled, it names the summary field whose detail is
    // wanted; null, the row is an expense line.
    const db::Field summaryField = rows.FieldByName("CAMPO");
    if (!summaryField.IsNull()) {
        std::optional<FigureDetail> detail = ctb::income_statement::FigureDetailOf(summaryField.AsString());
        if (!detail)
            return std::nullopt;
        return FigureDetailRequest{std::move(*detail), {}, run, value};
    }
    // The narrowing values are plain doubles and cannot carry a null, so a line without a cost
    // object is asked for with -1.
    const db::Field object = rows.FieldByName("CODIGO_OBJETO_CUSTO");
    return FigureDetailRequest{
        ctb::income_statement::ExpenseLineDetail(rows.FieldByName("DESCRICAO").AsString()),
        {{"CONTA", rows.FieldByName("CODIGO_EMPENHO").AsFloat()},
         {"OBJETO", object.IsNull() ? -1.0 : object.AsFloat()}},
        run,
        value};
}

std::optional<FigureDetailRequest> ComparedFigure(const report::DrillPoint& point,
                                                  const PrintedRun& printed) {
    if (!printed.comparedRun)
        return std::nullopt;
    // Both compared figures stand on the same row; the element decides which period the detail is
    // run for.
    const bool current = point.element == "ppDBTextATUALComparativo";
    return BlockFigure(printed.comparisonRows, point.firstRow, point.field.toStdString(),
                       current ? printed.run : *printed.comparedRun);
}

// A figure of the block by month or quarter: field V<column>, the last column the period's total.
std::optional<FigureDetailRequest> PeriodFigure(const report::DrillPoint& point, const PrintedRun& printed) {
    if (!printed.periodRows || !printed.columnRuns || !point.field.startsWith('V'))
        return std::nullopt;
    bool number = false;
    const int column = point.field.mid(1).toInt(&number);
    const auto columns = static_cast<int>(printed.columnRuns->size());
    // With three column runs, V1 to V3 take the runs at index 0 to 2, V4 is the total over the
    // whole printed run, and V0 or V5 is refused.
    if (!number || column < 1 || column > columns + 1)
        return std::nullopt;
    const ctb::income_statement::RunParameters& run =
        column <= columns ? (*printed.columnRuns)[static_cast<std::size_t>(column - 1)] : printed.run;
    return BlockFigure(*printed.periodRows, point.firstRow, point.field.toStdString(), run);
}

} // namespace

// Named elements are tested first; a point that matches none of them falls through to the end,
// where its field alone is looked up among the summary figures.
std::optional<FigureDetailRequest> FigureDetailRequestAt(const report::DrillPoint& point,
                                                         const PrintedRun& printed) {
    const std::string field = point.field.toStdString();
    if (point.element == "ppDBTextATUALComparativo" || point.element == "ppDBTextCOMPARACAOComparativo")
        return ComparedFigure(point, printed);
    if (point.element.startsWith("ppDBTextPorPeriodo"))
        return PeriodFigure(point, printed);
    if (point.element == "ppDBTextValor") {
        // A line of the expense list: its account and cost object, read from the row that printed it.
        db::Query& lines = printed.queries.Qr_DespesaContabil;
        if (!lines.Active() || point.firstRow < 0 || point.firstRow >= lines.RecordCount())
            return std::nullopt;
        lines.MoveTo(static_cast<std::size_t>(point.firstRow));
        const db::Field object = lines.FieldByName("CODIGO_OBJETO_CUSTO");
        const std::string caption = lines.FieldByName("CONTA_CONTABIL").AsString() + " - " +
                                    lines.FieldByName("DESCRICAO_OBJETO_CUSTO").AsString();
        return FigureDetailRequest{ctb::income_statement::ExpenseLineDetail(caption),
                                   {{"CONTA", lines.FieldByName("CODIGO_EMPENHO").AsFloat()},
                                    {"OBJETO", object.IsNull() ? -1.0 : object.AsFloat()}},
                                   printed.run,
                                   PrintedValue(lines.FieldByName(field))};
    }
    // Asked with an empty caption only to learn whether the field is a column of the stock list;
    // the branches below ask again with the caption to show.
    const std::optional<FigureDetail> stock = ctb::income_statement::StockLineDetail(field, {});
    // The element must be the prefix followed by this very field, so a stock field printed by some
    // other element is not taken for a line of the list.
    if (stock && point.element == "ppDBText" + point.field) {
        // A value of the stock list: the rows of its family and group behind that column.
        db::Query& lines = printed.queries.Qr_Relatorio;
        if (!lines.Active() || point.firstRow < 0 || point.firstRow >= lines.RecordCount())
            return std::nullopt;
        lines.MoveTo(static_cast<std::size_t>(point.firstRow));
        const db::Field family = lines.FieldByName("CODIGO_FAMILIA");
        const db::Field group = lines.FieldByName("CODIGO_GRUPO");
        const std::string caption = lines.FieldByName("NOME_GRUPO").AsString();
        return FigureDetailRequest{*ctb::income_statement::StockLineDetail(field, caption),
                                   {{"FAMILIA", family.IsNull() ? -1.0 : family.AsFloat()},
                                    {"GRUPO", group.IsNull() ? -1.0 : group.AsFloat()}},
                                   printed.run,
                                   PrintedValue(lines.FieldByName(field))};
    }
    // No row check is needed here: PrintedSum gives 0 for a closed query or a negative first row.
    if (stock && point.element == "ppDBCalc" + point.field) {
        // A total of the stock list: the same rows over every group.
        return FigureDetailRequest{*ctb::income_statement::StockLineDetail(field, "TOTAL", true),
                                   {},
                                   printed.run,
                                   PrintedSum(printed.queries.Qr_Relatorio, point)};
    }
    if (point.element == "ppDBCalcValorObjetoCusto" || point.element == "ppDBCalcValor") {
        // A total of the expense list: the rows of every line it sums (a cost object's, or all).
        db::Query& lines = printed.queries.Qr_DespesaContabil;
        if (!lines.Active() || lines.IsEmpty())
            return std::nullopt;
        // Summed before the move to the last row below, because PrintedSum walks the same query
        // and leaves it on another row.
        const double sum = PrintedSum(lines, point);
        if (point.element == "ppDBCalcValor")
            return FigureDetailRequest{
                ctb::income_statement::ExpenseTotalDetail("Total das despesas", true), {}, printed.run, sum};
        if (point.lastRow < 0 || point.lastRow >= lines.RecordCount())
            return std::nullopt;
        // The last row summed supplies the cost object's code and name for the whole subtotal.
        lines.MoveTo(static_cast<std::size_t>(point.lastRow));
        const db::Field object = lines.FieldByName("CODIGO_OBJETO_CUSTO");
        return FigureDetailRequest{
            ctb::income_statement::ExpenseTotalDetail(
                "Total de " + lines.FieldByName("DESCRICAO_OBJETO_CUSTO").AsString(), false),
            {{"OBJETO", object.IsNull() ? -1.0 : object.AsFloat()}},
            printed.run,
            sum};
    }
    // The printed figure may be absent here: when no summary block has the field, the request is
    // still made, with nothing to compare the detail's total with.
    std::optional<FigureDetail> detail = ctb::income_statement::FigureDetailOf(field);
    if (!detail)
        return std::nullopt;
    return FigureDetailRequest{
        std::move(*detail), {}, printed.run, PrintedSummaryFigure(printed.queries, field)};
}

double PrintedValue(const db::Field& field) {
    return field.IsNull() ? 0.0 : field.AsFloat();
}

double PrintedSum(db::Query& lines, const report::DrillPoint& point) {
    double sum = 0;
    if (!lines.Active() || point.firstRow < 0)
        return sum;
    const std::string field = point.field.toStdString();
    // Both ends are included, so rows 2 to 4 add three values. A last row beyond the result is cut
    // off at its end, and one before the first row gives 0.
    for (int row = point.firstRow; row <= point.lastRow && row < lines.RecordCount(); ++row) {
        lines.MoveTo(static_cast<std::size_t>(row));
        sum += PrintedValue(lines.FieldByName(field));
    }
    return sum;
}

// The blocks are tried in a fixed order and the first open one that has the field answers, so a
// name present in two blocks is read from the earlier.
std::optional<double> PrintedSummaryFigure(ctb::income_statement::IncomeStatementQueries& queries,
                                           const std::string& field) {
    for (db::Query* block :
         {&queries.Qr_LucroBrutoAtualizado, &queries.Qr_LucroLiquido, &queries.Qr_DespesaContabil}) {
        if (!block->Active() || !block->FindField(field))
            continue;
        // An empty block that has the field settles the answer as 0; the later blocks are not
        // tried.
        if (block->IsEmpty())
            return 0.0;
        // Only the first row is read, so a field of the expense list must already carry the list's
        // total there; nothing is summed.
        block->First();
        return PrintedValue(block->FieldByName(field));
    }
    return std::nullopt;
}

} // namespace report_windows
