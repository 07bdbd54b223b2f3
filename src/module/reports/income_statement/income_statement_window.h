#pragma once

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "income_statement_run.h"
#include "module/reports/income_statement/queries/comparison_period.h"
#include "module/reports/income_statement/queries/income_statement_chain.h"
#include "module/reports/output/print_form5.h"

class QCheckBox;
class QComboBox;
class QLabel;

namespace ui {
class DateEdit;
class LookupComboBox;
} // namespace ui

namespace report_windows {

class IncomeStatementLayout;

// The clocks compared before a modal run, as days since 1899-12-30 with the time as the fraction.
struct RunClocks {
    std::function<double()> local;  // this computer's
    std::function<double()> server; // the database session's
    static RunClocks System();
};

// Parameter window of the income statement report: company, period and the report's options. It gathers
// them, starts its run and shows what the run gives: the preview, the printer's pages, a file, the detail
// of a figure opened in the preview.
class TF_RDemonstrativoResultadoExercicio : public TF_Print_Form5 {
    Q_OBJECT
public:
    explicit TF_RDemonstrativoResultadoExercicio(QWidget* owner, RunClocks clocks = RunClocks::System());
    ~TF_RDemonstrativoResultadoExercicio() override;

    QLabel* Label1;
    ui::LookupComboBox* cbxEmpresa;
    QLabel* Label7;
    ui::DateEdit* Edt_DataInicial;
    ui::DateEdit* Edt_DataFinal;
    QCheckBox* ChkBxQuebrarObjetoCusto;
    // "Comparar com": the period the statement is held against, shown beside the choice.
    QLabel* Label_CompararCom;
    QComboBox* CbxCompararCom;
    QLabel* Label_PeriodoComparacao;
    // "Incluir gráfico": the main results as a chart, on the report's last page and in the workbook.
    QCheckBox* ChkBxIncluirGrafico;
    // "Colunas por período": the period also month by month or quarter by quarter beside its total.
    QLabel* Label_ColunasPorPeriodo;
    QComboBox* CbxColunasPorPeriodo;
    // "Análise vertical": each figure of the comparison and period blocks beside its share of net
    // revenue.
    QCheckBox* ChkBxAnaliseVertical;

    // The run whose pages the window shows, and its statements and layout.
    IncomeStatementRun& Run() { return *run_; }
    ctb::income_statement::IncomeStatementQueries& Queries();
    IncomeStatementLayout& Layout();

    // Modal: clock check, modal run, then the window frees itself. Modeless: shown and left open.
    void Executar(bool modal);

    void FormShow() override;
    void B_VisualizaClick(QObject* sender) override;
    // Opens the rows behind the figure in a detail window over the preview.
    void PreviewFigureOpened(QWidget* preview, const report::DrillPoint& point) override;

    // Where a run sends the report.
    enum class Output { Screen, Printer, PdfFile, Workbook };
    // The run behind both buttons, for the window's choices; `file` names the PDF file or workbook. The
    // statements run while this thread waits in an event loop, behind the progress window once they last;
    // a run the user cancels, or one with nothing to print (after its message), ends with a silent abort.
    bool RunReport(Output output, const QString& file = {});

    static const char* const kNoDataMessage;

private:
    void CompanyChosen(int row);
    // The companies the user may see, from the database, into the selector.
    void LoadCompanies();
    // The window's choices as a run's request, after the checks every run makes (a company chosen, one of
    // the list, the period complete).
    IncomeStatementRequest CheckedRequest();
    // The comparison the window's choice asks for, and its period for the dates typed (none when a date
    // is missing or there is no comparison).
    ctb::income_statement::Comparison ChosenComparison() const;
    std::optional<ctb::income_statement::Period> ComparedPeriod() const;
    void ShowComparedPeriod();

    RunClocks clocks_;
    std::unique_ptr<IncomeStatementRun> run_;
};

extern QPointer<TF_RDemonstrativoResultadoExercicio> F_RDemonstrativoResultadoExercicio;

// True when the server and local clocks differ by more than three hours (0.125 day).
bool ClocksTooFarApart(double server, double local);

} // namespace report_windows
