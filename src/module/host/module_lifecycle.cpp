#include "module_lifecycle.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QPointer>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "component_pack.h"
#include "module/errors/erro_dialog.h"
#include "module/lookup/pesquisa_global.h"
#include "module/lookup/pesquisa_global2.h"
#include "module/lookup/pesquisa_global5.h"
#include "module/lookup/pesquisa_global5_report.h"
#include "module/reports/income_statement/income_statement_window.h"
#include "module/reports/income_statement/unattended_income_statement.h"
#include "module/session/context_routines.h"
#include "module/session/data_module_library.h"
#include "module_application.h"
#include "platform/db/error.h"
#include "platform/db/value.h"
#include "platform/format/format_settings.h"
#include "platform/ui/close_requests.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/exception_routing.h"
#include "platform/ui/lookup_combo_box.h"
#include "platform/ui/progress_run.h"
#include "session_handover.h"

namespace module {

namespace {

std::unique_ptr<QApplication>& OwnApplication() {
    static std::unique_ptr<QApplication> app;
    return app;
}

void EnsureQtApplication() {
    if (QApplication::instance())
        return;
    // A host without a Qt application of its own: the module makes one for its windows.
    static int argc = 1;
    static char name[] = "ctb003";
    static char* argv[] = {name, nullptr};
    OwnApplication() = std::make_unique<QApplication>(argc, argv);
}

// Windows the user left open (a modeless report window, a preview inside it) use the data module:
// they go first. Each is freed once, through guarded pointers, whatever frame is still running it.
void FreeOpenWindows() {
    ModuleApplication& app = ModuleApplication::Instance();
    if (!app.HasApplicationWindow())
        return;
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : app.ApplicationWindow()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        windows.append(w);
    for (const QPointer<QWidget>& w : windows)
        delete w.data();
}

// The window manager's close requests for the host's windows while a window of the module holds them
// (a report window shown modally, a lookup, a message): the toolkit would drop them unheard. The user is
// asked whether to end the program, as during a run.
std::unique_ptr<ui::CloseRequests>& HeldWindowsCloseRequests() {
    static std::unique_ptr<ui::CloseRequests> requests;
    return requests;
}

// Whether `widget` is one of the module's windows (or inside one): the module's windows all live under its
// application window, each a window of its own, which QWidget::isAncestorOf does not look through.
bool IsTheModules(const QWidget* widget) {
    const QWidget* module = ModuleApplication::Instance().ApplicationWindow();
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w == module)
            return true;
    return false;
}

bool AskWhenAModuleWindowHolds(QWidget* target) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !target || modal == target || !ModuleApplication::Instance().HasApplicationWindow() ||
        !IsTheModules(modal) || IsTheModules(target))
        return false;
    ui::ProgressRun::AskToEndTheProgram(target);
    return true;
}

// Empties the variable first, then frees what it held.
template <class T> void Free(QPointer<T>& variable) {
    T* object = variable.data();
    variable = nullptr;
    delete object;
}

// Module-wide objects, in creation order; LibExit frees them in the same order. Windows the user left
// open go before the data module they use.
void FreeModuleWideObjects() {
    // A run or a figure's detail still at work uses the windows and the connection freed below: its
    // statements stop, and its worker is done, before anything goes.
    ui::ProgressRun::StopAll();
    HeldWindowsCloseRequests().reset();
    Free(lookup::F_PesquisaGlobal);
    Free(lookup::F_PesquisaGlobal2);
    Free(lookup::F_PesquisaGlobal5);
    Free(lookup::F_PesquisaGlobal5Report);
    Free(errors::F_Erro);
    FreeOpenWindows();
    if (session::TDataModule_Library* dm = session::DataModule_Library) {
        session::DataModule_Library = nullptr;
        delete dm;
    }
}

std::string& StartUpFailure() {
    static std::string failure;
    return failure;
}

} // namespace

void StartUpAtLoad() {
    try {
        StartUp();
        StartUpFailure().clear();
    } catch (const std::exception& e) {
        StartUpFailure() = e.what();
    } catch (...) {
        StartUpFailure() = "erro desconhecido";
    }
    if (!StartUpFailure().empty())
        std::fprintf(stderr, "ctb003: o módulo não foi iniciado: %s\n", StartUpFailure().c_str());
}

void StartUp() {
    EnsureQtApplication();
    ComponentPack::Initialize();
    ModuleApplication& app = ModuleApplication::Instance();
    // The lookup dialogs, created once, hidden, and reused by every caller.
    lookup::F_PesquisaGlobal = new lookup::TF_PesquisaGlobal(app.ApplicationWindow());
    lookup::F_PesquisaGlobal2 = new lookup::TF_PesquisaGlobal2(app.ApplicationWindow());
    lookup::F_PesquisaGlobal5 = new lookup::TF_PesquisaGlobal5(app.ApplicationWindow());
    lookup::F_PesquisaGlobal5Report = new lookup::TF_PesquisaGlobal5Report(app.ApplicationWindow());
    errors::F_Erro = new errors::TF_Erro(app.ApplicationWindow());
    session::DataModule_Library = new session::TDataModule_Library(&app);
    HeldWindowsCloseRequests() = std::make_unique<ui::CloseRequests>(&AskWhenAModuleWindowHolds);
    // The module's own settings; the host's and the system's stay as they are.
    format::ModuleSettings().shortDateFormat = "dd/mm/yyyy";
}

void SyncWithHost(db::Handle handle) {
    ModuleApplication::Instance().ApplicationWindow();
    // From here every error of a window reaches the error dialog, which shows the database's message for
    // it (the raw text when the dialog is gone).
    // A host that freed the module (LibExit) and loaded it again may find it still in memory, never
    // started again: the system keeps a library loaded while anything still refers to it, and then
    // runs no load-time start-up on the second load. The module starts again here instead of refusing.
    if (!session::DataModule_Library && ComponentPack::Finalized())
        StartUp();
    ui::SetExceptionHandler([](QObject* sender, const std::exception& error) {
        if (errors::TF_Erro* dialog = errors::F_Erro)
            dialog->Translate(sender, error);
        else
            ui::ShowRawException(sender, error);
    });
    if (!session::DataModule_Library)
        throw std::runtime_error("O módulo de relatórios não foi iniciado" +
                                 (StartUpFailure().empty() ? std::string(".") : ": " + StartUpFailure()));
    session::TDataModule_Library& dm = *session::DataModule_Library;
    db::Database& database = *dm.Database1;
    database.Close();
    database.AttachHandle(handle);
    std::string params = LerParametrosSessao();
    database.DetachHandle();
    database.SetParamsText(params);
    database.AttachHandle(handle);
    std::optional<std::string> language = database.Param("LANGUAGE");
    dm.siLangDispatcher_Main->SetActiveLanguage(
        LanguageFromParam(language ? language->c_str() : nullptr, language.has_value()));
}

int LanguageFromParam(const char* text, bool present) {
    if (!present || !text)
        return 1;
    std::string s = text;
    while (!s.empty() && s.front() == ' ')
        s.erase(s.begin());
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    // strtol would also skip a leading tab or form feed, which a trailing one would not pass.
    if (s.empty() || !(s.front() == '-' || s.front() == '+' || (s.front() >= '0' && s.front() <= '9')))
        return 1;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (*end != '\0' || v < INT32_MIN || v > INT32_MAX)
        return 1;
    return static_cast<int>(v);
}

void OpenIncomeStatement(bool modal) {
    OpenIncomeStatement(modal, report_windows::RunClocks::System());
}

void OpenIncomeStatement(bool modal, const report_windows::RunClocks& clocks) {
    auto* window = new report_windows::TF_RDemonstrativoResultadoExercicio(
        ModuleApplication::Instance().ApplicationWindow(), clocks);
    report_windows::F_RDemonstrativoResultadoExercicio = window;
    window->Executar(modal);
}

namespace {

QDate DateOfDays(double days) {
    if (!std::isfinite(days) || days < -657434 || days > 2958465) // 01/01/0100 to 31/12/9999
        return {};
    db::DateTimeParts p = db::DecodeDateTime(db::DateTime{days});
    return QDate(p.year, p.month, p.day);
}

// A database error as the user should read it: the ERP's message for the raw text. When the lookup
// itself fails the raw text is all there is.
std::string UserMessageFor(const db::Error& e) {
    try {
        QString message = session::MensagemErro(e.what());
        if (!message.isEmpty())
            return message.toStdString();
    } catch (const std::exception&) {
    }
    return e.what();
}

const char* const kStoppedMessage = "A geração do relatório foi interrompida.";

} // namespace

namespace {

// An unattended export: the module's checks, the request as a person would fill in the report window,
// then `body`; every error comes back as a return code and texts.
int RunUnattendedExport(const CTB003_PedidoPDF& pedido, const char* missingFileMessage, std::string& message,
                        std::string& technical,
                        const std::function<int(report_windows::UnattendedRequest&)>& body) {
    technical.clear();
    if (!session::DataModule_Library) {
        message = "O módulo não está carregado.";
        return CTB003_ERRO;
    }
    if (!pedido.arquivoPdf || !*pedido.arquivoPdf) {
        message = missingFileMessage;
        return CTB003_ERRO;
    }
    try {
        report_windows::UnattendedRequest request;
        request.codigoEmpresa = pedido.codigoEmpresa;
        request.dataInicial = DateOfDays(pedido.dataInicial);
        request.dataFinal = DateOfDays(pedido.dataFinal);
        request.listarObjetoCusto = pedido.listarObjetoCusto == 1;
        request.file = QString::fromUtf8(pedido.arquivoPdf);
        const int code = body(request);
        if (code == CTB003_SEM_DADOS)
            message = report_windows::TF_RDemonstrativoResultadoExercicio::kNoDataMessage;
        return code;
    } catch (const ui::RunStopped& e) {
        technical = e.what();
        message = kStoppedMessage;
        return CTB003_INTERROMPIDO;
    } catch (const db::Error& e) {
        technical = e.what();
        message = UserMessageFor(e);
    } catch (const std::exception& e) {
        // The run's own refusals are already written for the user.
        technical = e.what();
        message = e.what();
    } catch (...) {
        message = technical = "Erro desconhecido";
    }
    return CTB003_ERRO;
}

ctb::income_statement::Comparison ComparisonOf(int comparar) {
    switch (comparar) {
    case CTB003_COMPARAR_PERIODO_ANTERIOR:
        return ctb::income_statement::Comparison::PreviousPeriod;
    case CTB003_COMPARAR_ANO_ANTERIOR:
        return ctb::income_statement::Comparison::SameLastYear;
    default:
        return ctb::income_statement::Comparison::None;
    }
}

} // namespace

int WriteIncomeStatementPdf(const CTB003_PedidoPDF& pedido, CTB003_ResultadoPDF* resultado,
                            std::string& message, std::string& technical, const StepListener& listener,
                            int comparar, bool chart, int colunas, bool vertical) {
    return RunUnattendedExport(
        pedido, "Informe o arquivo PDF a gerar.", message, technical,
        [&](report_windows::UnattendedRequest& request) {
            request.comparison = ComparisonOf(comparar);
            request.incluirGrafico = chart;
            request.columns =
                colunas == CTB003_COLUNAS_MENSAL       ? ctb::income_statement::ColumnBreakdown::Monthly
                : colunas == CTB003_COLUNAS_TRIMESTRAL ? ctb::income_statement::ColumnBreakdown::Quarterly
                                                       : ctb::income_statement::ColumnBreakdown::None;
            request.vertical = vertical;
            if (listener)
                request.progress = [&listener](const QString& step) {
                    return listener(step.toUtf8().constData());
                };
            const std::optional<report_windows::UnattendedResult> written =
                report_windows::WriteIncomeStatement(request);
            if (!written)
                return CTB003_SEM_DADOS;
            if (resultado) {
                // The host's result names the headline figures one by one.
                const report_windows::IncomeStatementFigures& f = written->figures;
                *resultado = {f.Of("RECEITA_LIQUIDA"),        f.Of("CMV"),         f.Of("LUCRO_BRUTO"),
                              f.Of("LUCRO_BRUTO_ATUALIZADO"), f.Of("VALOR_TOTAL"), f.Of("LUCRO_LIQUIDO"),
                              f.Of("PERC_SOBRE_FATURAMENTO"), written->pages};
            }
            return CTB003_OK;
        });
}

int WriteFigureDetail(const CTB003_PedidoPDF& pedido, const std::string& figure, std::string& message,
                      std::string& technical) {
    return RunUnattendedExport(pedido, "Informe o arquivo da planilha a gerar.", message, technical,
                               [&](report_windows::UnattendedRequest& request) {
                                   report_windows::WriteFigureDetail(request, figure);
                                   return CTB003_OK;
                               });
}

void Finish() {
    FreeModuleWideObjects();
    ComponentPack::Finalize();
    // From here no handler of the module may run: the objects it used are gone.
    ui::ClearExceptionHandler();
}

void UnloadCheck() {
    if (ComponentPack::Initialized() && !ComponentPack::Finalized()) {
        std::fprintf(stderr, "%s\n", ComponentPack::NotFinalizedMessage());
        FreeModuleWideObjects();
        ComponentPack::Finalize();
        ui::ClearExceptionHandler();
    }
    // Windows still open belong to code that is about to disappear.
    ModuleApplication::Destroy();
    OwnApplication().reset();
}

} // namespace module
