#include "figure_detail_window.h"

#include <QHeaderView>
#include <QLabel>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStringList>
#include <QToolButton>
#include <algorithm>
#include <stdexcept>

#include "module/lookup/sql_markers.h"
#include "module/reports/income_statement/queries/figure_detail_sums.h"
#include "module/reports/income_statement/queries/figure_details.h"
#include "module/reports/output/print_form5.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/report_servers.h"
#include "platform/db/row_window.h"
#include "platform/db/session.h"
#include "platform/format/float_format.h"
#include "platform/report/report.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/exception_routing.h"
#include "platform/ui/modal_child.h"
#include "platform/ui/progress_run.h"
#include "platform/ui/query_table_model.h"
#include "platform/ui/toolbar_button.h"
#include "platform/xlsx/sheet_stream.h"

namespace report_windows {

namespace {

constexpr int kFooterHeight = 44;

const struct {
    const char* field;
    const char* title;
    int width;
    // Money is shown to the cent, as the report prints it; a share in full.
    bool money;
} kColumns[] = {
    {"FIGURA", "Figura", 250, false},
    {"DATA", "Data", 80, false},
    {"DOCUMENTO", "Documento", 110, false},
    {"PARCEIRO", "Parceiro", 220, false},
    {"DESCRICAO", "Descrição", 260, false},
    {"VALOR_ORIGINAL", "Valor", 100, true},
    {"PARTICIPACAO", "Participação", 90, false},
    {"VALOR", "Valor na figura", 110, true},
    {"OBSERVACAO", "Observação", 260, false},
};

constexpr const char16_t* kMoney = u"#,##0.00";
constexpr const char16_t* kQuantity = u"#,##0.000";
// A row's share of its document (1 whole, -1 subtracted): four places, so that a third reads 0,3333
// and not a raw number of sixteen places.
constexpr const char16_t* kShare = u"#,##0.0000";

QString Money(double value) {
    return format::FormatFloat(kMoney, value);
}

} // namespace

TF_DetalheFigura::TF_DetalheFigura(QWidget* owner) : TF_Consult_Form5(owner, DeferCreate{}) {
    setObjectName("F_DetalheFigura");
    setWindowTitle("Detalhes da figura");
    resize(1100, 600);
    b_detalhe->hide();
    b_grafico->hide();
    b_imprime->hide();
    B_Localiza->hide();
    b_exporta = ui::ToolbarButton(ToolBar1, "b_exporta", 74, "&Exporta", ui::Picture::Export);
    b_exporta->setToolTip("Exportar as linhas para uma planilha");
    connect(b_exporta, &QToolButton::clicked, this, ui::Guarded(this, [this] { b_exportaClick(b_exporta); }));

    dbgDetalhe = new ui::DataGrid(this);
    dbgDetalhe->setObjectName("dbgDetalhe");
    dbgDetalhe->SetQuery(&Q_Detalhe);
    connect(dbgDetalhe, &ui::DataGrid::TitleClicked, this,
            [this](int column) { ui::RunGuarded(this, [&] { dbgDetalheTitleClick(column); }); });
    connect(dbgDetalhe, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
        ui::RunGuarded(this, [&] { dbgDetalheActivated(index.row()); });
    });
    L_Total = new QLabel(this);
    L_Total->setObjectName("L_Total");
    QFont bold = L_Total->font();
    bold.setBold(true);
    L_Total->setFont(bold);
    L_Total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    L_Observacao = new QLabel(this);
    L_Observacao->setObjectName("L_Observacao");
    Q_Detalhe.SetDatabaseName("Data_Base");
    Q_Detalhe.SetReading(db::Query::Reading::AsNeededOnOwnConnection);
    ui::RunGuarded(this, [this] { FormCreate(this); });
}

TF_DetalheFigura::~TF_DetalheFigura() = default;

bool TF_DetalheFigura::Abrir(const std::string& field, const ctb::income_statement::RunParameters& run) {
    const auto detail = ctb::income_statement::FigureDetailOf(field);
    if (!detail)
        return false;
    Abrir(*detail, run);
    return true;
}

void TF_DetalheFigura::Abrir(const ctb::income_statement::FigureDetail& detail,
                             const ctb::income_statement::RunParameters& run,
                             const std::vector<std::pair<std::string, double>>& own) {
    const db::SqlDialect dialect = DetailConnection().Dialect();
    setWindowTitle(QString::fromStdString("Detalhes: " + detail.caption));
    titles_ = detail.titles;
    quantities_ = detail.quantities;
    parts_ = detail.parts;
    run_ = run;
    Q_Detalhe.Close();
    // Wrapped with the markers, so that a title click can order the rows; until then in the detail's
    // own order (date and document, for most).
    std::vector<std::string> lines = lookup::WrappedStatement(detail.sql, "", dialect);
    std::string order;
    for (const std::string& column : detail.order)
        order += (order.empty() ? "ORDER BY " : ", ") + lookup::QuotedName(column);
    lines.push_back(order);
    Q_Detalhe.SetSQL(lines);
    ctb::income_statement::BindDetailParameters(Q_Detalhe, run, own);
    caption_ = detail.caption;
    orderedBy_.clear();
    descending_ = false;
    OpenRows(detail.caption, parentWidget());
    dbgDetalhe->Reload();
    FormatGrid();
    WidenToTheColumns();
    ShowTotals();
}

// A computed figure of a large database lists hundreds of thousands of rows: the statement runs as the
// report's own do, with the progress window and "Cancelar" once it lasts, over a shown window. A cancel
// ends the opening silently, and the detail window is not shown.
db::Connection& TF_DetalheFigura::DetailConnection() const {
    db::Database* database = db::Session::Default().FindDatabase(Q_Detalhe.DatabaseName());
    if (!database)
        throw db::Error("Database alias '" + Q_Detalhe.DatabaseName() + "' not found");
    return database->GetConnection();
}

// The rows are read as the grid shows them, on a connection of the detail's own (the host's stays free
// while the window is open) in one snapshot: the rows, their count and their total agree whatever is
// posted meanwhile. What runs first (the statement's first rows and its totals) runs as the report's
// statements do, on a worker behind the progress window.
void TF_DetalheFigura::OpenRows(const std::string& caption, QWidget* owner) {
    db::Connection& connection = DetailConnection();
    Q_Detalhe.Close();
    totals_ = {};
    // Declared before the progress window, which may still reach it while it goes, and before the rows
    // read through it.
    std::unique_ptr<db::Connection> own;
    std::unique_ptr<db::RowWindow> rows;
    ui::ProgressRun::Settings settings;
    if (owner && owner->isVisible()) {
        settings.owner = owner;
        settings.title = windowTitle();
    }
    ui::ProgressRun progress(std::move(settings));
    progress.SetStep(QString::fromStdString("Buscando as linhas de " + caption));
    const std::string text = Q_Detalhe.Text();
    const std::vector<db::Value> values = Q_Detalhe.ParamValues();
    ctb::income_statement::DetailTotals totals;
    auto readRows = [&] {
        db::Connection& reader = own ? *own : connection;
        progress.AddConnection(reader);
        rows = std::make_unique<db::RowWindow>(
            reader, text, values, own ? db::RowWindow::Snapshot::Own : db::RowWindow::Snapshot::Callers);
        try {
            totals = ctb::income_statement::TotalsOfDetailRows(*rows);
        } catch (...) {
            rows.reset(); // its snapshot ends here, on this thread, not when the window goes
            throw;
        }
    };
    // A replica of the server that has caught up reads the rows as the report's statements do; else a
    // second session of the host's login, else the host's connection itself.
    progress.Await([&] {
        db::ReadOnReplicaElsePrimary(connection, "Detalhes: " + caption, "falhou; lido no servidor principal",
                                     [&](std::unique_ptr<db::Connection>& replica) {
                                         progress.ForgetConnections();
                                         own = std::move(replica);
                                         if (!own) {
                                             try {
                                                 own = connection.OpenSibling();
                                             } catch (const db::Error&) {
                                                 // No second session to be had: the host's connection reads.
                                             }
                                         }
                                         readRows();
                                     });
    });
    progress.ForgetConnections();
    progress.Finish();
    if (own)
        rows->KeepConnection(std::move(own));
    totals_ = totals;
    Q_Detalhe.OpenWith(std::move(rows));
}

// The titles are the fields' display names, which the workbook export heads its columns with too.
void TF_DetalheFigura::FormatGrid() {
    for (std::size_t i = 0; i < Q_Detalhe.FieldCount(); ++i)
        for (const auto& c : kColumns)
            if (QString::fromStdString(Q_Detalhe.Fields(i).FieldName())
                    .compare(c.field, Qt::CaseInsensitive) == 0) {
                std::string title = c.title;
                for (const auto& [field, own] : titles_)
                    if (field == c.field)
                        title = own;
                Q_Detalhe.SetDisplayNameAt(i, title);
                // The title is never cut: with this platform's fonts it may need more than the width given.
                const int titleWidth = dbgDetalhe->horizontalHeader()->fontMetrics().horizontalAdvance(
                                           QString::fromStdString(title)) +
                                       24;
                dbgDetalhe->setColumnWidth(
                    static_cast<int>(i),
                    std::max({c.width, titleWidth, TextWidthOfTheRows(static_cast<int>(i), c.money)}));
                QString format = c.money ? QString::fromUtf16(kMoney) : QString();
                if (std::string(c.field) == "PARTICIPACAO")
                    format = QString::fromUtf16(kShare);
                if (quantities_ && std::string(c.field) == "VALOR_ORIGINAL")
                    format = QString::fromUtf16(kQuantity);
                dbgDetalhe->Model().SetColumnFormat(static_cast<int>(i), format);
            }
    dbgDetalhe->horizontalHeader()->headerDataChanged(Qt::Horizontal, 0,
                                                      static_cast<int>(Q_Detalhe.FieldCount()) - 1);
}

// A text column shows the widest text of the rows in hand whole, up to a bound: the text that tells two
// rows apart (the stock's two warehouses of one material, say) must not be cut to the same few letters.
// Amounts keep the designed width, which holds any of them.
int TF_DetalheFigura::TextWidthOfTheRows(int column, bool money) const {
    constexpr int kWidestTextColumn = 420;
    constexpr int kRowsMeasured = 500;
    if (money)
        return 0;
    int widest = 0;
    const QAbstractItemModel& rows = *dbgDetalhe->model();
    for (int row = 0; row < std::min(rows.rowCount(), kRowsMeasured) && widest < kWidestTextColumn; ++row)
        widest = std::max(
            widest,
            dbgDetalhe->fontMetrics().horizontalAdvance(rows.index(row, column).data().toString()) + 12);
    return std::min(widest, kWidestTextColumn);
}

// The note column comes last, and the footer points to it when rows are left out of the total: every
// column is in sight at the first look wherever the screen has room for them.
void TF_DetalheFigura::WidenToTheColumns() {
    if (isVisible())
        return;
    int needed = dbgDetalhe->verticalHeader()->sizeHint().width() + 2 * dbgDetalhe->frameWidth() +
                 dbgDetalhe->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < dbgDetalhe->model()->columnCount(); ++c)
        if (!dbgDetalhe->isColumnHidden(c))
            needed += dbgDetalhe->columnWidth(c);
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen();
    const int room = screen ? screen->availableGeometry().width() : needed;
    if (needed > width())
        resize(std::min(needed, room), height());
}

// The total is the engine's sum over the rows the grid lists, in the same snapshot: the figure printed,
// when the detail and the report agree.
void TF_DetalheFigura::ShowTotals() {
    const ctb::income_statement::DetailTotals totals =
        Q_Detalhe.Active() ? totals_ : ctb::income_statement::DetailTotals{};
    L_Total->setText(QString("%1 linha(s)    Total: %2").arg(totals.rows).arg(Money(totals.total)));
    // Compared as printed, to the cent: the report and the footer round alike.
    QStringList notes;
    if (printed_ && Q_Detalhe.Active() && Money(totals.total) != Money(*printed_))
        notes << QString("Os dados mudaram desde a emissão do relatório, que mostra %1 para esta figura.")
                     .arg(Money(*printed_));
    if (totals.leftOut != 0)
        notes << QString("%1 linha(s) fora do total, como no relatório: veja a coluna Observação.")
                     .arg(totals.leftOut);
    L_Observacao->setText(notes.join("  "));
}

// Written as the rows are read, never all held; a result a worksheet cannot hold is refused before
// anything is written.
void TF_DetalheFigura::SaveWorkbook(const std::string& path) {
    const int fields = static_cast<int>(Q_Detalhe.FieldCount());
    // The title, a blank row, the column titles and the total.
    const std::string refusal = xlsx::SheetStream::RowsBeyondASheet(Q_Detalhe.RecordCount() + 4);
    if (!refusal.empty())
        throw std::runtime_error(refusal);
    xlsx::SheetStream sheet(path, "Detalhes");
    sheet.WriteText(0, 0, windowTitle().toStdString());
    for (int i = 0; i < fields; ++i) {
        sheet.WriteText(2, i, Q_Detalhe.DisplayNameAt(static_cast<std::size_t>(i)));
        sheet.SetColumnWidth(i, std::max(12, dbgDetalhe->columnWidth(i) / 7));
    }
    int row = 3;
    Q_Detalhe.ForEachRow([&] {
        for (int i = 0; i < fields; ++i) {
            const db::Field field = Q_Detalhe.Fields(static_cast<std::size_t>(i));
            if (field.IsNull())
                continue;
            switch (field.DataType()) {
            case db::FieldType::Float:
            case db::FieldType::Integer:
                sheet.WriteNumber(row, i, field.AsFloat(), "#,##0.00########");
                break;
            case db::FieldType::DateTime:
                sheet.WriteDateTime(row, i, field.AsDateTime().days);
                break;
            default:
                sheet.WriteText(row, i, field.AsString());
            }
        }
        ++row;
    });
    Q_Detalhe.First();
    if (auto column = Q_Detalhe.FindField("VALOR")) {
        for (int i = 0; i < fields; ++i)
            if (Q_Detalhe.Fields(static_cast<std::size_t>(i)).FieldName() == column->FieldName()) {
                sheet.WriteText(row, 0, "Total");
                sheet.WriteNumber(row, i, totals_.total, "#,##0.00");
            }
    }
    sheet.Save();
}

// A second click on the same title orders the other way. The ordered rows are read as the first ones
// were: with the progress window and "Cancelar" once it lasts. A cancel leaves the grid empty, as a
// failed opening does.
void TF_DetalheFigura::dbgDetalheTitleClick(int column) {
    const std::string field = dbgDetalhe->FieldName(column).toStdString();
    const bool descending = !field.empty() && field == orderedBy_ && !descending_;
    db::Query* query = OrderedByTitleClick(*dbgDetalhe, column, descending);
    if (!query)
        return;
    orderedBy_ = field;
    descending_ = descending;
    struct Reload {
        TF_DetalheFigura& window;
        ~Reload() {
            window.dbgDetalhe->Reload();
            window.FormatGrid();
            window.ShowTotals();
        }
    } reload{*this};
    OpenRows(caption_, this);
}

void TF_DetalheFigura::dbgDetalheActivated(int row) {
    if (parts_.empty() || !Q_Detalhe.Active() || row < 0 || row >= static_cast<int>(Q_Detalhe.RecordCount()))
        return;
    std::string figure;
    for (std::size_t i = 0; i < Q_Detalhe.FieldCount(); ++i)
        if (Q_Detalhe.Fields(i).FieldName() == "FIGURA")
            figure = Q_Detalhe.CellAt(static_cast<std::size_t>(row), i).AsString();
    for (const auto& [name, field] : parts_)
        if (name == figure) {
            ui::ModalChild<TF_DetalheFigura> part(this);
            part->Abrir(field, run_);
            part->exec();
            return;
        }
}

void TF_DetalheFigura::b_exportaClick(QObject*) {
    // The rows have no report of their own: the export window offers the workbook only.
    ui::ModalChild<TF_Print_Form5> exporter(this);
    exporter->exportar_relatorio(Q_Detalhe, nullptr, static_cast<int>(Q_Detalhe.FieldCount()));
}

void TF_DetalheFigura::resizeEvent(QResizeEvent* event) {
    TF_Consult_Form5::resizeEvent(event);
    const int width = event->size().width();
    const int height = event->size().height();
    dbgDetalhe->setGeometry(0, kToolBarHeight, width, height - kToolBarHeight - kFooterHeight);
    L_Total->setGeometry(width - 420, height - kFooterHeight + 2, 410, 20);
    L_Observacao->setGeometry(8, height - kFooterHeight + 22, width - 16, 20);
}

} // namespace report_windows
