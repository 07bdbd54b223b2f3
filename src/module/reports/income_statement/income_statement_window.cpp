#include "income_statement_window.h"

#include "figure_detail_request.h"
#include "figure_detail_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QToolButton>

#include <stdexcept>
#include <utility>

#include "income_statement_layout.h"
#include "income_statement_workbook.h"
#include "module/reports/income_statement/queries/comparison_rows.h"
#include "module/reports/income_statement/queries/main_results.h"
#include "module/session/context_routines.h"
#include "platform/db/value.h"
#include "platform/report/band.h"
#include "platform/report/check_box.h"
#include "platform/report/db_calc.h"
#include "platform/report/db_text.h"
#include "platform/report/image.h"
#include "platform/report/label.h"
#include "platform/report/line.h"
#include "platform/report/page_list.h"
#include "platform/report/pdf_device.h"
#include "platform/report/printer_device.h"
#include "platform/text/plain_number.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/lookup_combo_box.h"
#include "platform/ui/message_dialogs.h"
#include "platform/ui/modal_child.h"
#include "platform/ui/progress_run.h"
#include "platform/ui/silent_abort.h"

namespace report_windows {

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

db::DateTime ToDateTime(const QDate& date) {
    return db::EncodeDateTime(date.year(), date.month(), date.day());
}

// The chain's statements waited for by a progress run.
class ProgressDriver final : public ctb::income_statement::RunDriver {
public:
    explicit ProgressDriver(ui::ProgressRun& run) : run_(run) {}
    void StepStarting(const char* step) override { run_.SetStep(QString::fromUtf8(step)); }
    void Await(const std::function<void()>& work) override { run_.Await(work); }
    void StatementsRunOn(db::Connection& connection) override { run_.AddConnection(connection); }
    void StatementsDone() noexcept override { run_.ForgetConnections(); }

private:
    ui::ProgressRun& run_;
};

// A period in the short date format, as the window and the page header show it.
QString PeriodText(const ctb::income_statement::Period& period) {
    auto date = [](db::DateTime t) {
        const db::DateTimeParts d = db::DecodeDateTime(t);
        return QDate(d.year, d.month, d.day).toString("dd/MM/yyyy");
    };
    return date(period.first) + " a " + date(period.last);
}

} // namespace

RunClocks RunClocks::System() {
    return {SystemNow, [] { return session::DataHoraServidor().days; }};
}

bool ClocksTooFarApart(double server, double local) {
    return server - 0.125 > local || server + 0.125 < local;
}

TF_RDemonstrativoResultadoExercicio::TF_RDemonstrativoResultadoExercicio(QWidget* owner, RunClocks clocks)
    : TF_Print_Form5(owner), clocks_(std::move(clocks)),
      queries_(std::make_unique<ctb::income_statement::IncomeStatementQueries>()),
      compared_(std::make_unique<ctb::income_statement::IncomeStatementQueries>()) {
    setObjectName("F_RDemonstrativoResultadoExercicio");
    setWindowTitle("Demonstrativo do Resultado do Exercício");
    // The window's own caption has no translations: it stays as it is in every language.
    siLang_F_Print_Form5().Add("Caption", {windowTitle()});
    setFixedSize(622, 198);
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
    setTabOrder(cbxEmpresa, Edt_DataInicial);
    setTabOrder(Edt_DataInicial, Edt_DataFinal);
    Label_CompararCom = new QLabel("Comparar com", this);
    Label_CompararCom->setObjectName("Label_CompararCom");
    Label_CompararCom->setGeometry(73, 163, 90, 17);
    Label_CompararCom->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    CbxCompararCom = new QComboBox(this);
    CbxCompararCom->setObjectName("CbxCompararCom");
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
    connect(CbxCompararCom, &QComboBox::currentIndexChanged, this, [this] { ShowComparedPeriod(); });
    connect(Edt_DataInicial, &QLineEdit::textChanged, this, [this] { ShowComparedPeriod(); });
    connect(Edt_DataFinal, &QLineEdit::textChanged, this, [this] { ShowComparedPeriod(); });

    // One handler runs the report for both buttons; the sender tells them apart.
    EventoImprimeFilho = [this](QObject* sender) { B_VisualizaClick(sender); };
    connect(cbxEmpresa, &ui::LookupComboBox::RowChosen, this, [this](int row) { CompanyChosen(row); });

    layout_ =
        std::make_unique<IncomeStatementLayout>(queries_->Qr_LucroBrutoAtualizado, queries_->Qr_LucroLiquido,
                                                queries_->Qr_Relatorio, queries_->Qr_DespesaContabil);
    // Held by the same database as the report's queries, which closes it with them.
    layout_->Qr_Comparativo.SetDatabaseName(queries_->Qr_Relatorio.DatabaseName());
    layout_->ppReport.beforePrint = [this](report::Report&) { ppReportBeforePrint(); };
    layout_->ppGroupFooterBand1->beforePrint = [this](report::Band&) { ppGroupFooterBand1BeforePrint(); };
    layout_->ppGroupFooterBand3->beforePrint = [this](report::Band&) { ppGroupFooterBand3BeforePrint(); };
}

TF_RDemonstrativoResultadoExercicio::~TF_RDemonstrativoResultadoExercicio() {
    // An open preview shows this window's report: it goes before the report does.
    ClosePreview();
}

void TF_RDemonstrativoResultadoExercicio::Executar(bool modal) {
    // The window goes whatever happens, also when a clock cannot be read, unless it is left open
    // modelessly; and only once, whoever else freed it meanwhile (the module going away, say).
    struct FreeOnExit {
        QPointer<TF_RDemonstrativoResultadoExercicio> window;
        ~FreeOnExit() { delete window.data(); }
    } freeOnExit{this};
    double server = clocks_.server();
    double local = clocks_.local();
    if (!modal) {
        // Freed when the user closes it, with its results, its report and its key filter.
        setAttribute(Qt::WA_DeleteOnClose);
        show();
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

void TF_RDemonstrativoResultadoExercicio::FormShow() {
    TF_Print_Form5::FormShow();
    LoadCompanies();
    // The session's company, also when the user may not see it: then the selector shows no text.
    cbxEmpresa->SetKeyValue(session::EmpresaAtual().toDouble());
    if (int row = cbxEmpresa->RowOfKey(); row >= 0)
        queries_->Q_Empresa.MoveTo(static_cast<std::size_t>(row));
}

void TF_RDemonstrativoResultadoExercicio::LoadCompanies() {
    queries_->OpenEmpresa();
    QList<QPair<QVariant, QString>> rows;
    db::Query& q = queries_->Q_Empresa;
    for (q.First(); !q.Eof(); q.Next())
        rows.append({q.FieldByName("CODIGO_EMPRESA").AsFloat(),
                     QString::fromStdString(q.FieldByName("RAZAO_SOCIAL").AsString())});
    q.First();
    cbxEmpresa->SetRows(rows);
}

void TF_RDemonstrativoResultadoExercicio::FillUnattended(const UnattendedRequest& request) {
    FormShow();
    cbxEmpresa->SetKeyValue(request.codigoEmpresa);
    auto date = [](const QDate& d) { return d.isValid() ? std::optional<QDate>(d) : std::nullopt; };
    Edt_DataInicial->SetDate(date(request.dataInicial));
    Edt_DataFinal->SetDate(date(request.dataFinal));
    ChkBxQuebrarObjetoCusto->setChecked(request.listarObjetoCusto);
    CbxCompararCom->setCurrentIndex(request.comparar);
    ChkBxIncluirGrafico->setChecked(request.incluirGrafico);
}

void TF_RDemonstrativoResultadoExercicio::WriteFigureDetail(const UnattendedRequest& request,
                                                            const std::string& figure) {
    FillUnattended(request);
    const ctb::income_statement::RunParameters p = CheckedParameters(true);
    ui::ModalChild<TF_DetalheFigura> detail(this);
    if (!detail->Abrir(figure, p))
        throw std::runtime_error("A figura " + figure + " não tem detalhamento.");
    detail->SaveWorkbook(request.pdfFile.toStdString());
}

bool TF_RDemonstrativoResultadoExercicio::RunUnattended(const UnattendedRequest& request) {
    FillUnattended(request);
    // A workbook path asks for the statement as a workbook instead of a PDF file.
    const bool workbook = request.pdfFile.endsWith(".xlsx", Qt::CaseInsensitive);
    return RunReport(workbook ? Output::Workbook : Output::PdfFile, request.pdfFile, true, request.progress);
}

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

std::optional<ctb::income_statement::Period> TF_RDemonstrativoResultadoExercicio::ComparedPeriod() const {
    const ctb::income_statement::Comparison comparison = ChosenComparison();
    const std::optional<QDate> first = Edt_DataInicial->Date(), last = Edt_DataFinal->Date();
    if (comparison == ctb::income_statement::Comparison::None || !first || !last)
        return std::nullopt;
    return ctb::income_statement::ComparisonPeriodOf({ToDateTime(*first), ToDateTime(*last)}, comparison);
}

void TF_RDemonstrativoResultadoExercicio::ShowComparedPeriod() {
    const std::optional<ctb::income_statement::Period> period = ComparedPeriod();
    Label_PeriodoComparacao->setText(period ? PeriodText(*period) : QString());
}

void TF_RDemonstrativoResultadoExercicio::CompanyChosen(int row) {
    if (queries_->Q_Empresa.Active() && row >= 0 && row < queries_->Q_Empresa.RecordCount())
        queries_->Q_Empresa.MoveTo(static_cast<std::size_t>(row));
}

void TF_RDemonstrativoResultadoExercicio::B_VisualizaClick(QObject* sender) {
    TF_Print_Form5::B_VisualizaClick(sender);
    RunReport(sender == B_Imprime ? Output::Printer : Output::Screen);
}

ctb::income_statement::RunParameters TF_RDemonstrativoResultadoExercicio::CheckedParameters(bool unattended) {
    // A host that connected again (after a lost connection) closed the list with the old connection; the
    // user's choice stays and the list comes back from the new one.
    if (!queries_->Q_Empresa.Active()) {
        const QVariant chosen = cbxEmpresa->KeyValue();
        LoadCompanies();
        cbxEmpresa->SetKeyValue(chosen);
    }
    QVariant key = cbxEmpresa->KeyValue();
    if (!key.isValid() || key.isNull())
        throw std::runtime_error("Nenhuma empresa selecionada: selecione a empresa do relatório.");
    // The list holds the companies the user may see. Any other key (the session's company when the user
    // may not see it, a company asked for by an unattended run) would print figures the user may not
    // see, under the name of the company the list happens to stand on.
    const int row = cbxEmpresa->RowOfKey();
    if (row < 0 || row >= queries_->Q_Empresa.RecordCount())
        throw std::runtime_error(QString("A empresa %1 não existe ou o usuário não tem permissão para vê-la.")
                                     .arg(QString::fromStdString(plain_number::Positional(key.toDouble())))
                                     .toStdString());
    // The header names the company whose figures are printed.
    queries_->Q_Empresa.MoveTo(static_cast<std::size_t>(row));
    std::optional<QDate> first = Edt_DataInicial->Date();
    std::optional<QDate> last = Edt_DataFinal->Date();
    if (!first || !last) {
        const char* message = "Informe a data inicial e a data final do período. Por favor, verifique!";
        if (unattended)
            throw std::runtime_error(message);
        ui::MessageDlg(message, ui::MessageType::Warning, QMessageBox::Ok);
        ui::Abort();
    }
    // A caller without the window cannot see that such a period prints nothing: it is told why.
    if (unattended && *first > *last)
        throw std::runtime_error("A data inicial é posterior à data final do período. Por favor, verifique!");
    ctb::income_statement::RunParameters p;
    p.codigoEmpresa = key.toDouble();
    p.dataInicial = ToDateTime(*first);
    p.dataFinal = ToDateTime(*last);
    p.listarObjetoCusto = ChkBxQuebrarObjetoCusto->isChecked();
    return p;
}

bool TF_RDemonstrativoResultadoExercicio::RunReport(Output output, const QString& pdfFile, bool unattended,
                                                    const ProgressListener& listener) {
    queries_->Qr_Relatorio.Close();
    const ctb::income_statement::RunParameters p = CheckedParameters(unattended);
    ui::ProgressRun::Settings settings;
    if (unattended) {
        settings.listener = listener;
    } else {
        settings.owner = this;
        settings.title = windowTitle();
    }
    // The comparison period's figures come from the same statements, in the same snapshot.
    std::optional<ctb::income_statement::ComparedRun> compared;
    if (const std::optional<ctb::income_statement::Period> period = ComparedPeriod()) {
        ctb::income_statement::RunParameters other = p;
        other.dataInicial = period->first;
        other.dataFinal = period->last;
        compared.emplace(ctb::income_statement::ComparedRun{*compared_, other});
    }
    ui::ProgressRun progress(std::move(settings));
    ProgressDriver driver(progress);
    if (!queries_->Run(p, &driver, compared ? &*compared : nullptr)) {
        if (unattended)
            return false;
        progress.Finish();
        ui::MessageDlg(kNoDataMessage, ui::MessageType::Information, QMessageBox::Ok);
        ui::Abort();
    }
    // The report is produced on this thread (it measures text with the window system's fonts): the
    // progress window can only name the step before it goes, and an unattended caller may still stop.
    progress.SetStep(QString::fromUtf8(ctb::income_statement::kStepMontando));

    layout_->ShowCostObjects(ChkBxQuebrarObjetoCusto->isChecked());
    layout_->ppGroupHeaderBand2->SetVisible(true);
    if (compared) {
        layout_->Qr_Comparativo.Close();
        layout_->Qr_Comparativo.OpenWith(ctb::income_statement::ComparisonRows(*queries_, *compared_));
        comparedPeriodText_ = PeriodText({compared->parameters.dataInicial, compared->parameters.dataFinal});
        layout_->ShowComparison(PeriodText({p.dataInicial, p.dataFinal}), comparedPeriodText_);
    } else {
        comparedPeriodText_.clear();
        layout_->HideComparison();
    }
    const bool chart = ChkBxIncluirGrafico->isChecked();
    if (chart)
        layout_->ShowChart(
            ctb::income_statement::MainResults(*queries_, compared ? compared_.get() : nullptr),
            PeriodText({p.dataInicial, p.dataFinal}), comparedPeriodText_);
    else
        layout_->HideChart();

    report::Report& ppReport = layout_->ppReport;
    switch (output) {
    case Output::Printer:
        progress.Finish(); // the print dialog is the user's next window
        // An export may have left the report on its PDF device without the dialog.
        ppReport.Settings().showPrintDialog = true;
        ppReport.Settings().allowPrintToFile = true;
        report::PrintWithDialog(ppReport, this);
        break;
    case Output::Screen:
        progress.Finish();
        shownRun_ = p;
        shownComparedRun_.reset();
        if (compared)
            shownComparedRun_ = compared->parameters;
        Preview(this, ppReport);
        break;
    case Output::PdfFile:
        pagesWritten_ = report::WritePdfFile(ppReport, pdfFile);
        break;
    case Output::Workbook: {
        // The report is produced first: its header texts and print-time rules are the workbook's too.
        report::PageList pages;
        ppReport.Print(pages);
        pagesWritten_ = pages.Count();
        IncomeStatementWorkbook(*queries_, *layout_, ChkBxQuebrarObjetoCusto->isChecked(),
                                QDateTime::currentDateTime(), compared ? compared_.get() : nullptr, chart)
            .Save(pdfFile.toStdString());
        break;
    }
    }
    return true;
}

void TF_RDemonstrativoResultadoExercicio::PreviewFigureOpened(QWidget* preview,
                                                              const report::DrillPoint& point) {
    const std::optional<FigureDetailRequest> request =
        FigureDetailRequestAt(point, {*queries_, layout_->Qr_Comparativo, shownRun_, shownComparedRun_});
    if (!request)
        return;
    ui::ModalChild<TF_DetalheFigura> detail(preview);
    if (request->printed)
        detail->SetPrintedFigure(*request->printed);
    detail->Abrir(request->detail, request->run, request->own);
    // The module may go away while the detail is open, with this window, the preview and the detail:
    // nothing here is touched after it.
    detail->exec();
}

void TF_RDemonstrativoResultadoExercicio::ppReportBeforePrint() {
    IncomeStatementLayout& l = *layout_;
    // The logo is fetched once in the window's life, at the first production.
    if (l.ppImage1->Visible() && l.ppImage1->Tag() == 0) {
        l.ppImage1->SetTag(1);
        try {
            if (std::optional<QImage> logo = session::LogotipoEmpresa())
                l.ppImage1->SetImage(*logo);
        } catch (...) {
        }
    }
    db::Query& empresa = queries_->Q_Empresa;
    if (empresa.Active() && !empresa.IsEmpty())
        l.ppEmpresa->SetCaption(QString::fromStdString(empresa.FieldByName("RAZAO_SOCIAL").AsString()));
    else
        l.ppEmpresa->SetCaption(cbxEmpresa->currentText());
    // A run that compares names the comparison period too, in the room left of the check box.
    l.ppDataBase->SetCaption(
        Edt_DataInicial->DisplayText() + " a " + Edt_DataFinal->DisplayText() +
        (comparedPeriodText_.isEmpty() ? QString() : "    Comparado com: " + comparedPeriodText_));
    l.ppDataBase->SetWidth(comparedPeriodText_.isEmpty() ? IncomeStatementLayout::kDataBaseWidth
                                                         : IncomeStatementLayout::kDataBaseWidthComparing);
    l.ppNomeUsuario->SetCaption(session::UsuarioBanco());
    CountCostObjectLines();
}

void TF_RDemonstrativoResultadoExercicio::CountCostObjectLines() {
    linesPerCostObject_.clear();
    db::Query& q = queries_->Qr_DespesaContabil;
    if (!q.Active())
        return;
    for (q.First(); !q.Eof(); q.Next())
        ++linesPerCostObject_[QString::fromStdString(q.FieldByName("CODIGO_OBJETO_CUSTO").AsString())];
    q.First();
}

// A cost object's subtotal repeats its line when it has only one: it prints only for two lines or
// more, and the footer then keeps just a small gap.
void TF_RDemonstrativoResultadoExercicio::ppGroupFooterBand3BeforePrint() {
    IncomeStatementLayout& l = *layout_;
    QString code = l.ppBDEPipeline_DespesaContabil.FieldAsString("CODIGO_OBJETO_CUSTO");
    l.ShowCostObjectSubtotal(linesPerCostObject_.value(code, 0) > 1);
}

// The gap between the last cost object and the closing total.
void TF_RDemonstrativoResultadoExercicio::ppGroupFooterBand1BeforePrint() {
    layout_->SetClosingGap();
}

IncomeStatementFigures TF_RDemonstrativoResultadoExercicio::Figures() {
    auto value = [](db::Query& q, const char* field) {
        if (!q.Active() || q.IsEmpty())
            return 0.0;
        q.First();
        return q.FieldByName(field).AsFloat();
    };
    IncomeStatementFigures f;
    f.receitaLiquida = value(queries_->Qr_LucroBrutoAtualizado, "RECEITA_LIQUIDA");
    f.cmv = value(queries_->Qr_LucroBrutoAtualizado, "CMV");
    f.lucroBruto = value(queries_->Qr_LucroBrutoAtualizado, "LUCRO_BRUTO");
    f.lucroBrutoAtualizado = value(queries_->Qr_LucroBrutoAtualizado, "LUCRO_BRUTO_ATUALIZADO");
    f.totalDespesas = value(queries_->Qr_DespesaContabil, "VALOR_TOTAL");
    f.lucroLiquido = value(queries_->Qr_LucroLiquido, "LUCRO_LIQUIDO");
    f.percSobreFaturamento = value(queries_->Qr_LucroLiquido, "PERC_SOBRE_FATURAMENTO");
    return f;
}

} // namespace report_windows
