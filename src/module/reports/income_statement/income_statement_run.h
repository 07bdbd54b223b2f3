#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "figure_detail_request.h"
#include "module/reports/income_statement/queries/comparison_period.h"
#include "module/reports/income_statement/queries/income_statement_chain.h"
#include "module/reports/income_statement/queries/sub_periods.h"
#include "run_header.h"

namespace report {
class Report;
} // namespace report

namespace report_windows {

class IncomeStatementLayout;

// The headline figures of a run, each as the summary block printed it (a blank as zero), by field.
class IncomeStatementFigures {
public:
    void Set(std::string_view field, double value);
    // Zero for a field that is not a headline figure.
    double Of(std::string_view field) const;

private:
    std::vector<std::pair<std::string, double>> values_;
};

// What one run of the income statement asks for: the statements' parameters, the period they are held
// against, and whether the main results are drawn as a chart.
struct IncomeStatementRequest {
    ctb::income_statement::RunParameters parameters;
    ctb::income_statement::Comparison comparison = ctb::income_statement::Comparison::None;
    bool chart = false;
    // "Colunas por período": the period also month by month or quarter by quarter beside its total.
    ctb::income_statement::ColumnBreakdown columns = ctb::income_statement::ColumnBreakdown::None;
    // "Análise vertical": each figure of the comparison and period blocks beside its share of net revenue.
    bool vertical = false;
};

// One run of the income statement, without any window: the company list of the user, the reading of the
// statements (the comparison period's too, in the same snapshot) through a driver that waits for them
// and may stop them, and then what the run gives: its header, its pages, the PDF file, the workbook, the
// headline figures and, for a figure of the pages, the request for its detail. The report window holds
// one for its life; an unattended export makes one for its request.
class IncomeStatementRun {
public:
    IncomeStatementRun();
    ~IncomeStatementRun();
    IncomeStatementRun(const IncomeStatementRun&) = delete;
    IncomeStatementRun& operator=(const IncomeStatementRun&) = delete;

    // The companies the user may see, from the database.
    db::Query& Companies();
    void OpenCompanies();
    // The company of the next run, which must be one of the list: any other (the session's company when
    // the user may not see it, a company asked for by an unattended caller) would print figures the user
    // may not see. Throws with the user's message when it is not.
    void ChooseCompany(double company);

    // Reads the request's statements through `driver`, then lays the pages out. False when the period has
    // nothing to print; the outputs then keep the previous run. A failed or stopped run leaves the
    // statements as the chain leaves them.
    bool Read(const IncomeStatementRequest& request, ctb::income_statement::RunDriver& driver);

    // What the last run read gives.
    const RunHeader& Header() const { return header_; }
    const ctb::income_statement::RunParameters& Parameters() const { return request_.parameters; }
    report::Report& Pages();
    // Both return the number of pages of the report.
    int WritePdf(const QString& path);
    int WriteWorkbook(const QString& path, const QDateTime& emitted);
    IncomeStatementFigures Figures();
    // The detail a figure of the pages opens, read from the rows that printed it.
    std::optional<FigureDetailRequest> DetailRequestAt(const report::DrillPoint& point);

    ctb::income_statement::IncomeStatementQueries& Queries() { return *queries_; }
    IncomeStatementLayout& Layout() { return *layout_; }

private:
    void BeforePrint();
    void CountCostObjectLines();
    void LayOut(const std::optional<ctb::income_statement::RunParameters>& compared);
    // The rows of the block by month or quarter, from the columns' statements and the period's.
    db::ResultSet PeriodBlockRows();

    std::unique_ptr<ctb::income_statement::IncomeStatementQueries> queries_;
    // The comparison period's statements, when a run compares.
    std::unique_ptr<ctb::income_statement::IncomeStatementQueries> compared_;
    // The months' or quarters' statements and periods, when a run is laid out by them.
    std::vector<std::unique_ptr<ctb::income_statement::IncomeStatementQueries>> columnQueries_;
    std::vector<ctb::income_statement::SubPeriod> subPeriods_;
    std::vector<ctb::income_statement::RunParameters> columnParameters_;
    std::unique_ptr<IncomeStatementLayout> layout_;
    // The company chosen for the next run, and its name.
    std::optional<double> chosenCompany_;
    QString chosenName_;
    RunHeader header_;
    // The request of the last run read.
    IncomeStatementRequest request_;
    std::optional<ctb::income_statement::RunParameters> comparedParameters_;
    QHash<QString, int> linesPerCostObject_;
    bool logoFetched_ = false;
};

} // namespace report_windows
