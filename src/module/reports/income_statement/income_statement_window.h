#pragma once

#include <QDate>
#include <QHash>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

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
class TF_DetalheFigura;

// The headline figures of a run, as the queries computed them.
struct IncomeStatementFigures {
    double receitaLiquida = 0;
    double cmv = 0;
    double lucroBruto = 0;
    double lucroBrutoAtualizado = 0;
    double totalDespesas = 0;
    double lucroLiquido = 0;
    double percSobreFaturamento = 0;
};

// The clocks compared before a modal run, as days since 1899-12-30 with the time as the fraction.
struct RunClocks {
    std::function<double()> local;  // this computer's
    std::function<double()> server; // the database session's
    static RunClocks System();
};

// Parameter window of the income statement report: company, period and the cost-object option; runs
// the report to the screen, the printer or (unattended) a PDF file.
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

    ctb::income_statement::IncomeStatementQueries& Queries() { return *queries_; }
    IncomeStatementLayout& Layout() { return *layout_; }

    // Modal: clock check, modal run, then the window frees itself. Modeless: shown and left open.
    void Executar(bool modal);

    void FormShow() override;
    void B_VisualizaClick(QObject* sender) override;
    // Opens the rows behind the figure in a detail window over the preview.
    void PreviewFigureOpened(QWidget* preview, const report::DrillPoint& point) override;

    // Where a run sends the report.
    enum class Output { Screen, Printer, PdfFile, Workbook };
    // Hears the steps of an unattended run (see ui::ProgressRun); returns true to stop it.
    using ProgressListener = std::function<bool(const QString& step)>;
    // The run behind both buttons; unattended runs show no message and write `pdfFile`. Returns false
    // when there was nothing to print (an unattended run; an attended one ends with a silent abort).
    // The statements run while this thread waits in an event loop: an attended run shows its progress
    // window when it lasts, and ends silently when the user cancels it; an unattended one tells
    // `listener` its steps, and throws ui::RunStopped when the listener stops it. A stopped run leaves
    // the queries as a failed one does.
    bool RunReport(Output output, const QString& pdfFile = {}, bool unattended = false,
                   const ProgressListener& listener = {});

    // What an unattended run asks for: the choices a person makes in the window.
    struct UnattendedRequest {
        double codigoEmpresa = 0;
        QDate dataInicial;
        QDate dataFinal;
        bool listarObjetoCusto = false;
        int comparar = 0; // the index of "Comparar com": 0 none, 1 previous period, 2 a year back
        bool incluirGrafico = false;
        QString pdfFile;
        ProgressListener progress; // optional
    };
    // The window filled in as a person would fill it, never shown, and run into a PDF file. As in every
    // run, the company must be one of the window's list for the user; any other is refused with an
    // error. Returns false when there was nothing to print.
    bool RunUnattended(const UnattendedRequest& request);
    // The rows behind one figure of the summary block (its field name, as DESCONTOS_CONCEDIDOS) for the
    // request's company and period, into the workbook named by the request's file: for an audit file.
    // Refuses what a run refuses, and a figure without a detail.
    void WriteFigureDetail(const UnattendedRequest& request, const std::string& figure);
    IncomeStatementFigures Figures();
    int PagesWritten() const { return pagesWritten_; }

    // Print-time handlers of the report.
    void ppReportBeforePrint();
    void ppGroupFooterBand1BeforePrint();
    void ppGroupFooterBand3BeforePrint();

    static const char* const kNoDataMessage;

private:
    void CompanyChosen(int row);
    // The companies the user may see, from the database, into the selector.
    void LoadCompanies();
    void CountCostObjectLines();
    // The window's choices as a run's parameters, after the checks every run makes (the company must be
    // one of the list, the period complete).
    ctb::income_statement::RunParameters CheckedParameters(bool unattended);
    void FillUnattended(const UnattendedRequest& request);

    RunClocks clocks_;
    std::unique_ptr<ctb::income_statement::IncomeStatementQueries> queries_;
    // The comparison period's statements, when a run compares.
    std::unique_ptr<ctb::income_statement::IncomeStatementQueries> compared_;
    // The comparison the window's choice asks for, and its period for the dates typed (none when a date
    // is missing or there is no comparison).
    ctb::income_statement::Comparison ChosenComparison() const;
    std::optional<ctb::income_statement::Period> ComparedPeriod() const;
    void ShowComparedPeriod();
    // The comparison period of the run shown or written, for the page header; empty without one.
    QString comparedPeriodText_;
    std::unique_ptr<IncomeStatementLayout> layout_;
    QHash<QString, int> linesPerCostObject_;
    // The parameters of the run whose pages the preview shows: a figure opened there is detailed for them.
    ctb::income_statement::RunParameters shownRun_;
    // The comparison period of the run shown, when it compares.
    std::optional<ctb::income_statement::RunParameters> shownComparedRun_;
    int pagesWritten_ = 0;
};

extern QPointer<TF_RDemonstrativoResultadoExercicio> F_RDemonstrativoResultadoExercicio;

// True when the server and local clocks differ by more than three hours (0.125 day).
bool ClocksTooFarApart(double server, double local);

} // namespace report_windows
