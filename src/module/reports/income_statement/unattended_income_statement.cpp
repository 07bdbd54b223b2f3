#include "unattended_income_statement.h"

#include <QDateTime>

#include <stdexcept>
#include <utility>

#include "figure_detail_window.h"
#include "platform/ui/modal_child.h"
#include "platform/ui/progress_run.h"
#include "progress_driver.h"

namespace report_windows {

namespace {

// The request as a run's, after the checks: a caller without the window cannot see that a period out of
// order prints nothing, so it is told why.
IncomeStatementRequest CheckedRequest(IncomeStatementRun& run, const UnattendedRequest& request) {
    run.ChooseCompany(request.codigoEmpresa);
    if (!request.dataInicial.isValid() || !request.dataFinal.isValid())
        throw std::runtime_error("Informe a data inicial e a data final do período. Por favor, verifique!");
    if (request.dataInicial > request.dataFinal)
        throw std::runtime_error("A data inicial é posterior à data final do período. Por favor, verifique!");
    IncomeStatementRequest checked;
    checked.parameters.codigoEmpresa = request.codigoEmpresa;
    checked.parameters.dataInicial = DateOf(request.dataInicial);
    checked.parameters.dataFinal = DateOf(request.dataFinal);
    checked.parameters.listarObjetoCusto = request.listarObjetoCusto;
    checked.comparison = request.comparison;
    checked.chart = request.incluirGrafico;
    checked.columns = request.columns;
    checked.vertical = request.vertical;
    return checked;
}

} // namespace

std::optional<UnattendedResult> WriteIncomeStatement(const UnattendedRequest& request) {
    IncomeStatementRun run;
    const IncomeStatementRequest checked = CheckedRequest(run, request);
    ui::ProgressRun::Settings settings;
    settings.listener = request.progress;
    ui::ProgressRun progress(std::move(settings));
    ProgressDriver driver(progress);
    if (!run.Read(checked, driver))
        return std::nullopt;
    UnattendedResult result;
    if (request.file.endsWith(".xlsx", Qt::CaseInsensitive))
        result.pages = run.WriteWorkbook(request.file, QDateTime::currentDateTime());
    else
        result.pages = run.WritePdf(request.file);
    result.figures = run.Figures();
    return result;
}

void WriteFigureDetail(const UnattendedRequest& request, const std::string& figure) {
    IncomeStatementRun run;
    const IncomeStatementRequest checked = CheckedRequest(run, request);
    // Never shown: it reads the rows without a progress window, and its grid gives the workbook's columns.
    ui::ModalChild<TF_DetalheFigura> detail(nullptr);
    if (!detail->Abrir(figure, checked.parameters))
        throw std::runtime_error("A figura " + figure + " não tem detalhamento.");
    detail->SaveWorkbook(request.file.toStdString());
}

} // namespace report_windows
