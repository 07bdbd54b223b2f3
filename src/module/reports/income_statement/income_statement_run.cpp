/*
 * Carries out an income statement run without any window. Read chooses the company, runs the
 * statements for the period, the comparison period and the monthly or quarterly columns, stores
 * what describes the run, and sets up the layout. The PDF, the workbook, the headline figures and
 * the figure details are then made from that stored state, so a successful Read has to come first.
 * The layout takes rows from the same query objects and calls back through beforePrint handlers
 * for captions, logo and line counts.
 */
#include "income_statement_run.h"

#include <QDate>

#include <stdexcept>

#include "income_statement_layout.h"
#include "income_statement_workbook.h"
#include "module/reports/income_statement/queries/comparison_rows.h"
#include "module/reports/income_statement/queries/figure_catalogue.h"
#include "module/reports/income_statement/queries/main_results.h"
#include "module/reports/income_statement/queries/period_rows.h"
#include "module/session/context_routines.h"
#include "platform/report/band.h"
#include "platform/report/image.h"
#include "platform/report/label.h"
#include "platform/report/page_list.h"
#include "platform/report/pdf_device.h"
#include "platform/text/plain_number.h"

namespace report_windows {

namespace ii = ctb::income_statement;

db::DateTime DateOf(const QDate& date) {
    return db::EncodeDateTime(date.year(), date.month(), date.day());
}

// Keeps the calendar day of both ends and drops any time part: 1 January to 31 March 2024 becomes
// "01/01/2024 a 31/03/2024".
QString PeriodText(db::DateTime first, db::DateTime last) {
    auto date = [](db::DateTime t) {
        const db::DateTimeParts d = db::DecodeDateTime(t);
        return QDate(d.year, d.month, d.day).toString("dd/MM/yyyy");
    };
    return date(first) + " a " + date(last);
}

// Overwrites a field already present and appends otherwise, so a name occurs at most once and Of
// can stop at its first match.
void IncomeStatementFigures::Set(std::string_view field, double value) {
    for (auto& [name, v] : values_)
        if (name == field) {
            v = value;
            return;
        }
    values_.emplace_back(field, value);
}

double IncomeStatementFigures::Of(std::string_view field) const {
    for (const auto& [name, v] : values_)
        if (name == field)
            return v;
    return 0;
}

// queries_ is declared before layout_ in the class, so it exists when the layout is built on its
// queries and is destroyed after the layout. Swapping the declarations would break both.
IncomeStatementRun::IncomeStatementRun()
    : queries_(std::make_unique<ii::IncomeStatementQueries>()),
      compared_(std::make_unique<ii::IncomeStatementQueries>()),
      layout_(std::make_unique<IncomeStatementLayout>(queries_->Qr_LucroBrutoAtualizado,
                                                      queries_->Qr_LucroLiquido, queries_->Qr_Relatorio,
                                                      queries_->Qr_DespesaContabil)) {
    // Held by the same database as the report's queries, which closes it with them.
    layout_->Qr_Comparativo.SetDatabaseName(queries_->Qr_Relatorio.DatabaseName());
    layout_->Qr_PorPeriodo.SetDatabaseName(queries_->Qr_Relatorio.DatabaseName());
    layout_->ppReport.beforePrint = [this](report::Report&) { BeforePrint(); };
    // The gap between the last cost object and the closing total.
    layout_->ppGroupFooterBand1->beforePrint = [this](report::Band&) { layout_->SetClosingGap(); };
    // A cost object's subtotal repeats its line when it has only one: it prints only for two lines or
    // more, and the footer then keeps just a small gap.
    layout_->ppGroupFooterBand3->beforePrint = [this](report::Band&) {
        // The counts come from CountCostObjectLines. One line gives 1 > 1 and hides the subtotal,
        // two give 2 > 1 and show it; a code without a count falls back to 0 and hides it.
        const QString code = layout_->ppBDEPipeline_DespesaContabil.FieldAsString("CODIGO_OBJETO_CUSTO");
        layout_->ShowCostObjectSubtotal(linesPerCostObject_.value(code, 0) > 1);
    };
}

// Defined here, where IncomeStatementLayout is complete: the header just forward-declares it, and
// unique_ptr cannot delete an incomplete type.
IncomeStatementRun::~IncomeStatementRun() = default;

db::Query& IncomeStatementRun::Companies() {
    return queries_->Q_Empresa;
}

void IncomeStatementRun::OpenCompanies() {
    queries_->OpenEmpresa();
}

// On a match the list's cursor stays on the chosen company. When no row matches, it throws with
// the earlier choice and name still in place.
void IncomeStatementRun::ChooseCompany(double company) {
    db::Query& list = queries_->Q_Empresa;
    if (!list.Active())
        OpenCompanies();
    for (int row = 0; row < list.RecordCount(); ++row) {
        list.MoveTo(static_cast<std::size_t>(row));
        if (list.FieldByName("CODIGO_EMPRESA").AsFloat() == company) {
            chosenCompany_ = company;
            chosenName_ = QString::fromStdString(list.FieldByName("RAZAO_SOCIAL").AsString());
            return;
        }
    }
    throw std::runtime_error(QString("A empresa %1 não existe ou o usuário não tem permissão para vê-la.")
                                 .arg(QString::fromStdString(plain_number::Positional(company)))
                                 .toStdString());
}

// Prepares the parameters of the comparison and the columns first, then hands them with the main
// ones to a single Run call. A company outside the list or a refused column breakdown leaves by
// exception before any statement of the run starts.
bool IncomeStatementRun::Read(const IncomeStatementRequest& request, ii::RunDriver& driver) {
    queries_->Qr_Relatorio.Close();
    const ii::RunParameters& p = request.parameters;
    // An empty chosenCompany_ also counts as different, so a first run looks its company up; one
    // the window has just chosen is not searched for again.
    if (chosenCompany_ != p.codigoEmpresa)
        ChooseCompany(p.codigoEmpresa);
    // The comparison period's figures come from the same statements, in the same snapshot.
    std::optional<ii::ComparedRun> compared;
    if (request.comparison != ii::Comparison::None) {
        const ii::Period period = ii::ComparisonPeriodOf({p.dataInicial, p.dataFinal}, request.comparison);
        ii::RunParameters other = p;
        other.dataInicial = period.first;
        other.dataFinal = period.last;
        compared.emplace(ii::ComparedRun{*compared_, other});
    }
    // The months or quarters, each into statements of its own, in the same snapshot.
    const ii::Period whole{p.dataInicial, p.dataFinal};
    if (std::optional<std::string> refusal = ii::SubPeriodsRefusal(whole, request.columns))
        throw std::runtime_error(*refusal);
    std::vector<ii::SubPeriod> subPeriods = ii::SubPeriodsOf(whole, request.columns);
    // Held by pointer so that the query objects keep their addresses while the vector grows and
    // when it is moved into columnQueries_.
    std::vector<std::unique_ptr<ii::IncomeStatementQueries>> columnQueries;
    std::vector<ii::ComparedRun> columns;
    for (const ii::SubPeriod& sub : subPeriods) {
        columnQueries.push_back(
            std::make_unique<ii::IncomeStatementQueries>(queries_->Qr_Relatorio.DatabaseName()));
        ii::RunParameters column = p;
        column.dataInicial = sub.period.first;
        column.dataFinal = sub.period.last;
        columns.push_back({*columnQueries.back(), column});
    }
    // Null stands for an absent comparison or breakdown. Returning on false skips the assignments
    // below, so header_ and request_ still describe the earlier run.
    if (!queries_->Run(p, &driver, compared ? &*compared : nullptr, columns.empty() ? nullptr : &columns))
        return false;
    // The block's rows are read from these until the next run.
    layout_->Qr_PorPeriodo.Close();
    columnQueries_ = std::move(columnQueries);
    subPeriods_ = std::move(subPeriods);
    // Copied out because columns ends with this call. The order matches columnQueries_ and
    // subPeriods_, so one index means the same sub-period in all three.
    columnParameters_.clear();
    for (const ii::ComparedRun& column : columns)
        columnParameters_.push_back(column.parameters);
    // The report is produced on the caller's thread (it measures text with the window system's fonts):
    // a progress window can only name the step before it goes, and an unattended caller may still stop.
    driver.StepStarting(ii::kStepMontando);
    request_ = request;
    comparedParameters_.reset();
    if (compared)
        comparedParameters_ = compared->parameters;
    header_ = {chosenName_, PeriodText(p.dataInicial, p.dataFinal),
               compared ? PeriodText(compared->parameters.dataInicial, compared->parameters.dataFinal)
                        : QString(),
               session::UsuarioBanco(), p.listarObjetoCusto};
    LayOut(comparedParameters_);
    return true;
}

// One layout serves run after run, so the optional blocks have a hide branch as well as a show
// branch; without it a block from an earlier run would stay on the pages.
void IncomeStatementRun::LayOut(const std::optional<ii::RunParameters>& compared) {
    IncomeStatementLayout& l = *layout_;
    l.ShowCostObjects(header_.listarObjetoCusto);
    l.ppGroupHeaderBand2->SetVisible(true);
    if (compared) {
        l.Qr_Comparativo.Close();
        l.Qr_Comparativo.OpenWith(ii::ComparisonRows(*queries_, *compared_));
        l.ShowComparison(header_.periodo, header_.periodoComparado, request_.vertical);
    } else {
        l.HideComparison();
    }
    if (!columnQueries_.empty()) {
        std::vector<QString> titles;
        for (const ii::SubPeriod& sub : subPeriods_)
            titles.push_back(QString::fromStdString(sub.title));
        // The whole period comes last, giving one title more than there are sub-periods: three
        // months make four titles.
        titles.push_back("Total");
        l.Qr_PorPeriodo.Close();
        l.Qr_PorPeriodo.OpenWith(PeriodBlockRows());
        l.ShowPeriodBlock(titles, request_.vertical);
    } else {
        l.HidePeriodBlock();
    }
    // compared_ exists from construction on, so its pointer cannot tell whether this run compares.
    // The optional decides, and null keeps the comparison out of the chart.
    if (request_.chart)
        l.ShowChart(ii::MainResults(*queries_, compared ? compared_.get() : nullptr), header_.periodo,
                    header_.periodoComparado);
    else
        l.HideChart();
}

db::ResultSet IncomeStatementRun::PeriodBlockRows() {
    std::vector<ii::IncomeStatementQueries*> columns;
    for (const std::unique_ptr<ii::IncomeStatementQueries>& column : columnQueries_)
        columns.push_back(column.get());
    return ii::PeriodRows(*queries_, columns);
}

report::Report& IncomeStatementRun::Pages() {
    return layout_->ppReport;
}

int IncomeStatementRun::WritePdf(const QString& path) {
    return report::WritePdfFile(layout_->ppReport, path);
}

int IncomeStatementRun::WriteWorkbook(const QString& path, const QDateTime& emitted) {
    // Hosts read the page count for either file.
    report::PageList pages;
    layout_->ppReport.Print(pages);
    std::optional<PeriodSheet> period;
    // Declared out here because the workbook receives a pointer into it, which must stay valid
    // until Save returns.
    if (!columnQueries_.empty()) {
        period.emplace();
        for (const ii::SubPeriod& sub : subPeriods_)
            period->titles.push_back(sub.title + " (" +
                                     PeriodText(sub.period.first, sub.period.last).toStdString() + ")");
        period->titles.push_back("Total");
        period->rows = PeriodBlockRows();
        period->vertical = request_.vertical;
    }
    IncomeStatementWorkbook(*queries_, header_, emitted, comparedParameters_ ? compared_.get() : nullptr,
                            request_.chart, period ? &*period : nullptr)
        .Save(path.toStdString());
    return pages.Count();
}

IncomeStatementFigures IncomeStatementRun::Figures() {
    IncomeStatementFigures figures;
    for (const ii::Figure& figure : ii::Figures())
        if (figure.views & ii::kHeadline)
            figures.Set(figure.field, PrintedSummaryFigure(*queries_, figure.field).value_or(0));
    return figures;
}

std::optional<FigureDetailRequest> IncomeStatementRun::DetailRequestAt(const report::DrillPoint& point) {
    return FigureDetailRequestAt(
        point, {*queries_, layout_->Qr_Comparativo, request_.parameters, comparedParameters_,
                columnQueries_.empty() ? nullptr : &layout_->Qr_PorPeriodo, &columnParameters_});
}

// Runs when the report is produced, so the captions follow the latest header_. The lines are
// counted here because the cost object footers need the totals while the pages are being made.
void IncomeStatementRun::BeforePrint() {
    IncomeStatementLayout& l = *layout_;
    // The logo is fetched once in the run's life, at the first production.
    if (l.ppImage1->Visible() && l.ppImage1->Tag() == 0) {
        // Set before the fetch, so a fetch that throws or finds no logo is not repeated at the
        // next production.
        l.ppImage1->SetTag(1);
        try {
            if (std::optional<QImage> logo = session::LogotipoEmpresa())
                l.ppImage1->SetImage(*logo);
        } catch (...) {
        }
    }
    l.ppEmpresa->SetCaption(header_.empresa);
    // A run that compares names the comparison period too, in the room left of the check box.
    l.ppDataBase->SetCaption(header_.PeriodLine());
    l.ppDataBase->SetWidth(header_.periodoComparado.isEmpty()
                               ? IncomeStatementLayout::kDataBaseWidth
                               : IncomeStatementLayout::kDataBaseWidthComparing);
    l.ppNomeUsuario->SetCaption(header_.usuario);
    CountCostObjectLines();
}

// Rows with codes A, A, B give A 2 and B 1, so A gets a subtotal and B does not. With the query
// closed the table stays empty.
void IncomeStatementRun::CountCostObjectLines() {
    linesPerCostObject_.clear();
    db::Query& q = queries_->Qr_DespesaContabil;
    if (!q.Active())
        return;
    for (q.First(); !q.Eof(); q.Next())
        ++linesPerCostObject_[QString::fromStdString(q.FieldByName("CODIGO_OBJETO_CUSTO").AsString())];
    // The count left the query at its end; the report reads the same query and needs it back on
    // the first row.
    q.First();
}

} // namespace report_windows
