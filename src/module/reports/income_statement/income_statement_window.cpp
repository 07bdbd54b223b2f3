/*
 * Shows the parameter window of the income statement and turns its choices into a run. Showing the
 * form loads the company list; a click on either button goes through RunReport, which checks the
 * choices, has the run read the statements behind a progress window and sends the pages to the
 * preview, the printer or a file. A figure opened in the preview comes back here and opens its
 * detail. The selector and the run's company query hold the same rows in the same order, and
 * several handlers depend on that.
 */
#include "income_statement_window.h"

#include "figure_detail_window.h"
#include "progress_driver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QToolButton>

#include <utility>

#include "income_statement_layout.h"
#include "module/session/context_routines.h"
#include "platform/db/value.h"
#include "platform/report/printer_device.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/lookup_combo_box.h"
#include "platform/ui/message_dialogs.h"
#include "platform/ui/modal_child.h"
#include "platform/ui/progress_run.h"
#include "platform/ui/silent_abort.h"

namespace report_windows {

// A QPointer turns null by itself when the window is deleted, so code that holds on to it can test
// for that.
QPointer<TF_RDemonstrativoResultadoExercicio> F_RDemonstrativoResultadoExercicio;

const char* const TF_RDemonstrativoResultadoExercicio::kNoDataMessage =
    "Atenção! Não há dados para a Impressão do Relatório para os parâmetros informados!.";

namespace {

double SystemNow() {
    QDateTime now = QDateTime::currentDateTime();
    QDate d = now.date();
    QTime t = now.time();
    return db::EncodeDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec()).days;
}

} // namespace

// Both clocks give days as a double, which lets ClocksTooFarApart work on them directly. The
// constructor accepts other functions in their place.
RunClocks RunClocks::System() {
    return {SystemNow, [] { return session::DataHoraServidor().days; }};
}

// The limits are strict, so a gap of exactly three hours still passes. With the server at 45000.5,
// a local 45000.375 gives 45000.375 > 45000.375, which is false; a local 45000.25 gives true.
bool ClocksTooFarApart(double server, double local) {
    return server - 0.125 > local || server + 0.125 < local;
}

TF_RDemonstrativoResultadoExercicio::TF_RDemonstrativoResultadoExercicio(QWidget* owner, RunClocks clocks)
    : TF_Print_Form5(owner), clocks_(std::move(clocks)), run_(std::make_unique<IncomeStatementRun>()) {
    setObjectName("F_RDemonstrativoResultadoExercicio");
    setWindowTitle("Demonstrativo do Resultado do Exercício");
    // The window's own caption has no translations: it stays as it is in every language.
    siLang_F_Print_Form5().Add("Caption", {windowTitle()});
    setFixedSize(622, 224);
    Panel_ToolBar->setFixedWidth(622);
    Bevel_Panel->setFixedWidth(622);

    Label1 = new QLabel("Empresa", this);
    Label1->setObjectName("Label1");
    // Right edges as designed; the fallback for the designed font is wider, so the boxes grow leftwards.
    Label1->setGeometry(103, 75, 60, 17);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cbxEmpresa = new ui::LookupComboBox(this);
    cbxEmpresa->setObjectName("cbxEmpresa");
    cbxEmpresa->setGeometry(168, 71, 356, 21);
    Label7 = new QLabel("Período", this);
    Label7->setObjectName("Label7");
    Label7->setGeometry(103, 99, 60, 17);
    Label7->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Edt_DataInicial = new ui::DateEdit(this);
    Edt_DataInicial->setObjectName("Edt_DataInicial");
    Edt_DataInicial->setGeometry(168, 98, 122, 21);
    Edt_DataFinal = new ui::DateEdit(this);
    Edt_DataFinal->setObjectName("Edt_DataFinal");
    Edt_DataFinal->setGeometry(296, 98, 122, 21);
    ChkBxQuebrarObjetoCusto = new QCheckBox("Quebrar por Objeto de Custo", this);
    ChkBxQuebrarObjetoCusto->setObjectName("ChkBxQuebrarObjetoCusto");
    ChkBxQuebrarObjetoCusto->setGeometry(168, 138, 217, 17);
    // Tab order is set pair by pair, with the second widget of one call as the first of the next.
    // A new field has to be linked into this chain at its place, here and in the calls further
    // down.
    setTabOrder(cbxEmpresa, Edt_DataInicial);
    setTabOrder(Edt_DataInicial, Edt_DataFinal);
    Label_CompararCom = new QLabel("Comparar com", this);
    Label_CompararCom->setObjectName("Label_CompararCom");
    Label_CompararCom->setGeometry(73, 163, 90, 17);
    Label_CompararCom->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    CbxCompararCom = new QComboBox(this);
    CbxCompararCom->setObjectName("CbxCompararCom");
    // ChosenComparison reads this list by position, so reordering the entries means changing its
    // cases too.
    CbxCompararCom->addItems({"Nenhum", "Período anterior", "Mesmo período do ano anterior"});
    CbxCompararCom->setGeometry(168, 161, 217, 21);
    Label_PeriodoComparacao = new QLabel(this);
    Label_PeriodoComparacao->setObjectName("Label_PeriodoComparacao");
    Label_PeriodoComparacao->setGeometry(391, 163, 200, 17);
    ChkBxIncluirGrafico = new QCheckBox("Incluir gráfico", this);
    ChkBxIncluirGrafico->setObjectName("ChkBxIncluirGrafico");
    ChkBxIncluirGrafico->setGeometry(391, 138, 150, 17);
    setTabOrder(Edt_DataFinal, ChkBxQuebrarObjetoCusto);
    setTabOrder(ChkBxQuebrarObjetoCusto, ChkBxIncluirGrafico);
    setTabOrder(ChkBxIncluirGrafico, CbxCompararCom);
    Label_ColunasPorPeriodo = new QLabel("Colunas por período", this);
    Label_ColunasPorPeriodo->setObjectName("Label_ColunasPorPeriodo");
    Label_ColunasPorPeriodo->setGeometry(23, 189, 140, 17);
    Label_ColunasPorPeriodo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    CbxColunasPorPeriodo = new QComboBox(this);
    CbxColunasPorPeriodo->setObjectName("CbxColunasPorPeriodo");
    // CheckedRequest tests positions 1 and 2 of this list; the order of the entries matters there.
    CbxColunasPorPeriodo->addItems({"Nenhuma", "Mensal", "Trimestral"});
    CbxColunasPorPeriodo->setGeometry(168, 187, 217, 21);
    ChkBxAnaliseVertical = new QCheckBox("Análise vertical", this);
    ChkBxAnaliseVertical->setObjectName("ChkBxAnaliseVertical");
    ChkBxAnaliseVertical->setGeometry(391, 189, 150, 17);
    setTabOrder(CbxCompararCom, CbxColunasPorPeriodo);
    setTabOrder(CbxColunasPorPeriodo, ChkBxAnaliseVertical);
    // The label follows the choice and both dates on each text change, so it goes blank while a
    // date cannot be read and returns once both can.
    connect(CbxCompararCom, &QComboBox::currentIndexChanged, this, [this] { ShowComparedPeriod(); });
    connect(Edt_DataInicial, &QLineEdit::textChanged, this, [this] { ShowComparedPeriod(); });
    connect(Edt_DataFinal, &QLineEdit::textChanged, this, [this] { ShowComparedPeriod(); });

    // One handler runs the report for both buttons; the sender tells them apart.
    EventoImprimeFilho = [this](QObject* sender) { B_VisualizaClick(sender); };
    // Keeps the cursor of the run's company query on the row the user picked.
    connect(cbxEmpresa, &ui::LookupComboBox::RowChosen, this, [this](int row) { CompanyChosen(row); });
}

TF_RDemonstrativoResultadoExercicio::~TF_RDemonstrativoResultadoExercicio() {
    // An open preview shows this window's report: it goes before the report does.
    ClosePreview();
}

// Modal use ends with the window deleted on return. Modeless use hands the deletion over to the
// close of the window, so the caller gets control back while it is still open.
void TF_RDemonstrativoResultadoExercicio::Executar(bool modal) {
    // The window goes whatever happens, also when a clock cannot be read, unless it is left open
    // modelessly; and only once, whoever else freed it meanwhile (the module going away, say).
    struct FreeOnExit {
        QPointer<TF_RDemonstrativoResultadoExercicio> window;
        ~FreeOnExit() { delete window.data(); }
    } freeOnExit{this};
    // Both clocks are read before the branch, although just the modal path compares them: a clock
    // that throws therefore ends a modeless opening too, before anything is shown.
    double server = clocks_.server();
    double local = clocks_.local();
    if (!modal) {
        // Freed when the user closes it, with its results, its report and its key filter.
        setAttribute(Qt::WA_DeleteOnClose);
        show();
        // Disarms the guard, since WA_DeleteOnClose now takes care of the deletion; otherwise the
        // window would vanish as soon as it was shown.
        freeOnExit.window = nullptr;
        return;
    }
    if (ClocksTooFarApart(server, local)) {
        ui::MessageDlg("Data/hora do servidor é muito diferente do computador local.",
                       ui::MessageType::Warning, QMessageBox::Ok);
        return;
    }
    exec();
}

ctb::income_statement::IncomeStatementQueries& TF_RDemonstrativoResultadoExercicio::Queries() {
    return run_->Queries();
}

IncomeStatementLayout& TF_RDemonstrativoResultadoExercicio::Layout() {
    return run_->Layout();
}

// The rows are loaded before the key is set, so that RowOfKey can look the session's company up
// among them.
void TF_RDemonstrativoResultadoExercicio::FormShow() {
    TF_Print_Form5::FormShow();
    LoadCompanies();
    // The session's company, also when the user may not see it: then the selector shows no text.
    cbxEmpresa->SetKeyValue(session::EmpresaAtual().toDouble());
    // A selector row serves directly as a query row because LoadCompanies appends in query order.
    // A negative row means the company is not listed, and the cursor then stays on the first row.
    if (int row = cbxEmpresa->RowOfKey(); row >= 0)
        run_->Companies().MoveTo(static_cast<std::size_t>(row));
}

// The key is the code as a double, the same form ChooseCompany compares with.
void TF_RDemonstrativoResultadoExercicio::LoadCompanies() {
    run_->OpenCompanies();
    QList<QPair<QVariant, QString>> rows;
    db::Query& q = run_->Companies();
    for (q.First(); !q.Eof(); q.Next())
        rows.append({q.FieldByName("CODIGO_EMPRESA").AsFloat(),
                     QString::fromStdString(q.FieldByName("RAZAO_SOCIAL").AsString())});
    q.First();
    cbxEmpresa->SetRows(rows);
}

// The default covers both "Nenhum" at 0 and the -1 a combo box reports when nothing is selected.
ctb::income_statement::Comparison TF_RDemonstrativoResultadoExercicio::ChosenComparison() const {
    switch (CbxCompararCom->currentIndex()) {
    case 1:
        return ctb::income_statement::Comparison::PreviousPeriod;
    case 2:
        return ctb::income_statement::Comparison::SameLastYear;
    default:
        return ctb::income_statement::Comparison::None;
    }
}

// Uses the same ComparisonPeriodOf as the run's Read, so the period shown beside the choice is the
// one the report will compare with.
std::optional<ctb::income_statement::Period> TF_RDemonstrativoResultadoExercicio::ComparedPeriod() const {
    const ctb::income_statement::Comparison comparison = ChosenComparison();
    const std::optional<QDate> first = Edt_DataInicial->Date(), last = Edt_DataFinal->Date();
    if (comparison == ctb::income_statement::Comparison::None || !first || !last)
        return std::nullopt;
    return ctb::income_statement::ComparisonPeriodOf({DateOf(*first), DateOf(*last)}, comparison);
}

void TF_RDemonstrativoResultadoExercicio::ShowComparedPeriod() {
    const std::optional<ctb::income_statement::Period> period = ComparedPeriod();
    Label_PeriodoComparacao->setText(period ? PeriodText(period->first, period->last) : QString());
}

// The checks guard against a list closed since it was loaded and against a row outside it.
void TF_RDemonstrativoResultadoExercicio::CompanyChosen(int row) {
    db::Query& list = run_->Companies();
    if (list.Active() && row >= 0 && row < list.RecordCount())
        list.MoveTo(static_cast<std::size_t>(row));
}

// Any sender other than B_Imprime leads to the preview.
void TF_RDemonstrativoResultadoExercicio::B_VisualizaClick(QObject* sender) {
    TF_Print_Form5::B_VisualizaClick(sender);
    RunReport(sender == B_Imprime ? Output::Printer : Output::Screen);
}

// Gathers the choices and stops at the first check that fails. A missing or unlisted company
// leaves as an exception with its text; an incomplete period or a refused breakdown shows a
// warning first and then aborts silently.
IncomeStatementRequest TF_RDemonstrativoResultadoExercicio::CheckedRequest() {
    // A host that connected again (after a lost connection) closed the list with the old connection; the
    // user's choice stays and the list comes back from the new one.
    if (!run_->Companies().Active()) {
        const QVariant chosen = cbxEmpresa->KeyValue();
        LoadCompanies();
        cbxEmpresa->SetKeyValue(chosen);
    }
    QVariant key = cbxEmpresa->KeyValue();
    if (!key.isValid() || key.isNull())
        throw std::runtime_error("Nenhuma empresa selecionada: selecione a empresa do relatório.");
    // Throws for a company outside the list. The choice is remembered, so Read finds it already
    // made and does not search again.
    run_->ChooseCompany(key.toDouble());
    std::optional<QDate> first = Edt_DataInicial->Date();
    std::optional<QDate> last = Edt_DataFinal->Date();
    if (!first || !last) {
        ui::MessageDlg("Informe a data inicial e a data final do período. Por favor, verifique!",
                       ui::MessageType::Warning, QMessageBox::Ok);
        ui::Abort();
    }
    IncomeStatementRequest request;
    request.parameters.codigoEmpresa = key.toDouble();
    request.parameters.dataInicial = DateOf(*first);
    request.parameters.dataFinal = DateOf(*last);
    request.parameters.listarObjetoCusto = ChkBxQuebrarObjetoCusto->isChecked();
    request.comparison = ChosenComparison();
    request.chart = ChkBxIncluirGrafico->isChecked();
    request.columns =
        CbxColunasPorPeriodo->currentIndex() == 1   ? ctb::income_statement::ColumnBreakdown::Monthly
        : CbxColunasPorPeriodo->currentIndex() == 2 ? ctb::income_statement::ColumnBreakdown::Quarterly
                                                    : ctb::income_statement::ColumnBreakdown::None;
    request.vertical = ChkBxAnaliseVertical->isChecked();
    // Refused before anything is read, in the window's words.
    if (std::optional<std::string> refusal = ctb::income_statement::SubPeriodsRefusal(
            {request.parameters.dataInicial, request.parameters.dataFinal}, request.columns)) {
        ui::MessageDlg(QString::fromStdString(*refusal), ui::MessageType::Warning, QMessageBox::Ok);
        ui::Abort();
    }
    return request;
}

// Reaches its one return, with true, after the output is done; refused choices, an empty period
// and failures leave by abort or exception instead.
bool TF_RDemonstrativoResultadoExercicio::RunReport(Output output, const QString& file) {
    run_->Queries().Qr_Relatorio.Close();
    const IncomeStatementRequest request = CheckedRequest();
    ui::ProgressRun::Settings settings;
    settings.owner = this;
    settings.title = windowTitle();
    ui::ProgressRun progress(std::move(settings));
    // Declared after progress, which it works on, and so destroyed before it.
    ProgressDriver driver(progress);
    if (!run_->Read(request, driver)) {
        // The progress window is finished first so that it does not compete with the message.
        progress.Finish();
        ui::MessageDlg(kNoDataMessage, ui::MessageType::Information, QMessageBox::Ok);
        ui::Abort();
    }
    report::Report& pages = run_->Pages();
    switch (output) {
    case Output::Printer:
        progress.Finish(); // the print dialog is the user's next window
        // An export may have left the report on its PDF device without the dialog.
        pages.Settings().showPrintDialog = true;
        pages.Settings().allowPrintToFile = true;
        report::PrintWithDialog(pages, this);
        break;
    case Output::Screen:
        progress.Finish();
        Preview(this, pages);
        break;
    case Output::PdfFile:
        // The file outputs open no window of their own, so progress is not finished here and ends
        // with its scope.
        run_->WritePdf(file);
        break;
    case Output::Workbook:
        run_->WriteWorkbook(file, QDateTime::currentDateTime());
        break;
    }
    return true;
}

// A point that has no detail behind it is ignored. The request is made up from the run's stored
// rows and parameters before the detail window is created.
void TF_RDemonstrativoResultadoExercicio::PreviewFigureOpened(QWidget* preview,
                                                              const report::DrillPoint& point) {
    const std::optional<FigureDetailRequest> request = run_->DetailRequestAt(point);
    if (!request)
        return;
    ui::ModalChild<TF_DetalheFigura> detail(preview);
    // The printed figure is optional, and the detail is given one just when the request carries
    // it.
    if (request->printed)
        detail->SetPrintedFigure(*request->printed);
    detail->Abrir(request->detail, request->run, request->own);
    // The module may go away while the detail is open, with this window, the preview and the detail:
    // nothing here is touched after it.
    detail->exec();
}

} // namespace report_windows
