#pragma once

#include <QPointer>

#include <cstdint>
#include <optional>

#include "module/forms/consult_form5.h"
#include "module/reports/income_statement/queries/figure_detail_sums.h"
#include "module/reports/income_statement/queries/figure_details.h"
#include "module/reports/income_statement/queries/income_statement_chain.h"
#include "platform/db/query.h"

class QLabel;

namespace ui {
class DataGrid;
} // namespace ui

namespace report_windows {

// The rows behind a figure of the income statement, opened from the preview: a grid of the contributing
// rows and, under it, their total (equal to the printed figure) and how many rows the figure's rules
// leave out. A click on a column title orders the rows by it; the export button sends them to the export
// window; Esc closes the window and returns to the preview.
class TF_DetalheFigura : public forms::TF_Consult_Form5 {
    Q_OBJECT
public:
    // Shows nothing yet: Abrir opens the detail of `field` for the run's parameters.
    explicit TF_DetalheFigura(QWidget* owner = nullptr);
    ~TF_DetalheFigura() override;

    // False when the figure has no detail.
    bool Abrir(const std::string& field, const ctb::income_statement::RunParameters& run);
    // Opens `detail` for the run's parameters and the detail's own (name and value).
    void Abrir(const ctb::income_statement::FigureDetail& detail,
               const ctb::income_statement::RunParameters& run,
               const std::vector<std::pair<std::string, double>>& own = {});

    ui::DataGrid* dbgDetalhe;
    QLabel* L_Total;
    QLabel* L_Observacao;
    QToolButton* b_exporta;
    db::Query Q_Detalhe;

    // The figure as the report printed it, for Abrir to compare the detail's total with: the rows are
    // read when the detail opens, and the data may have changed since the report was issued.
    void SetPrintedFigure(double value) { printed_ = value; }

    // The rows as the grid lists them, under the grid's titles, and their total, into a workbook that
    // replaces `path` only once it is complete.
    void SaveWorkbook(const std::string& path);

    void dbgDetalheTitleClick(int column);
    // A computed figure: a double click (or Enter) on one of the figures it lists opens that figure.
    void dbgDetalheActivated(int row);
    void b_exportaClick(QObject* sender);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Over `owner` when it is shown (the progress window needs one), else unattended.
    void OpenRows(const std::string& caption, QWidget* owner);
    // The connection of the detail's database alias (the host's).
    db::Connection& DetailConnection() const;
    std::string caption_;
    // The title last clicked and its direction: a second click on the same title reverses the order.
    std::string orderedBy_;
    bool descending_ = false;
    // The count and sum of the rows listed, taken as they were opened.
    ctb::income_statement::DetailTotals totals_;
    std::optional<double> printed_;
    void ShowTotals();
    std::vector<std::pair<std::string, std::string>> titles_;
    bool quantities_ = false;
    std::vector<std::pair<std::string, std::string>> parts_;
    ctb::income_statement::RunParameters run_;
    void FormatGrid();
    // As wide as its columns where the screen has room, before it is first shown.
    void WidenToTheColumns();
    int TextWidthOfTheRows(int column, bool money) const;
};

} // namespace report_windows
