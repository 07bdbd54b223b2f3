/*
 * Shows recorded accounting inconsistencies in a grid and prints them, with one query feeding
 * both. The constructor builds the controls, hooks the query's AfterOpen to BindGrid, and only
 * then opens the query, so the first open already fills and sizes the columns. FormCreate runs
 * last and stores the company and period texts, which the report's beforePrint hook copies into
 * its labels at print time.
 */
#include "processar_contabilizacao_inconsistencia.h"

#include <QHeaderView>
#include <QResizeEvent>
#include <QToolButton>

#include <algorithm>

#include "module/session/context_routines.h"
#include "platform/format/date_time_format.h"
#include "platform/report/label.h"
#include "platform/report/printer_device.h"
#include "platform/report/report.h"
#include "platform/ui/exception_routing.h"
#include "platform/ui/query_slot_view.h"
#include "platform/ui/toolbar_button.h"

namespace forms {

QPointer<TF_ProcessarContabilizacaoInconsistencia> F_ProcessarContabilizacaoInconsistencia;

namespace {

// A row's position here is its grid slot, used alike for the headers, the field binding and the
// widths. DESCRICAO must stay last, because the header stretches its last section.
const struct {
    const char* field;
    const char* header;
    int width; // 0: the rest of the grid
} kGridColumns[TF_ProcessarContabilizacaoInconsistencia::kColumns] = {
    {"CODIGO_EMPRESA", "Empresa", 76},
    {"DATA", "Data", 74},
    {"CHAVE", "Chave", 69},
    {"ESPECIE", "Espécie", 126},
    {"DOCUMENTO", "Documento", 146},
    {"DESCRICAO", "Descrição", 0},
};

} // namespace

// DeferCreate keeps the base constructor from running FormCreate, which at that point would reach
// only the base version. Relatorio is built from Q_Relatorio, which wraps Q_Inconsistencia, so the
// class must keep declaring them in that order.
TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* owner)
    : TF_Single_Form5(owner, DeferCreate{}), Relatorio(BuildInconsistenciaReport(Q_Relatorio)) {
    setObjectName("F_ProcessarContabilizacaoInconsistencia");
    setWindowTitle("Inconsistências Contábeis");
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(885, 560);

    ToolButton1 = new QWidget(ToolBar1);
    ToolButton1->setObjectName("ToolButton1");
    // An empty gap in the toolbar: 8 pixels from x = 66 end at 74, where B_Imprime starts.
    ToolButton1->setGeometry(66, 0, 8, 26);
    B_Imprime = ui::ToolbarButton(ToolBar1, "B_Imprime", 74, "&Imprime", ui::Picture::Print);
    B_Imprime->setToolTip("Imprimir o relatório");
    connect(B_Imprime, &QToolButton::clicked, this, ui::Guarded(this, [this] { B_ImprimeClick(B_Imprime); }));

    cxGrid1 = new ui::QuerySlotView(kColumns, this);
    cxGrid1->setObjectName("cxGrid1");
    cxGrid1->setAlternatingRowColors(true);
    cxGrid1->setStyleSheet("QHeaderView::section { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                           "stop:0 #f5f8fe, stop:1 #c4d6f4); border: 1px solid #9ab0d8; padding: 2px; }");
    cxGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    cxGrid1->setWordWrap(true);
    cxGrid1->setTextElideMode(Qt::ElideNone);
    // The rows take the height their whole message needs (it may run over lines: the posting's history
    // follows the fault), wrapped at the description's width whenever a column changes its width.
    connect(cxGrid1->horizontalHeader(), &QHeaderView::sectionResized, cxGrid1,
            [grid = cxGrid1] { grid->resizeRowsToContents(); });
    for (int slot = 0; slot < kColumns; ++slot) {
        cxGrid1->Model().SlotAt(slot).header = kGridColumns[slot].header;
        cxGrid1->Model().SlotAt(slot).ownHeader = true;
    }
    cxGrid1->SetFooterSummary(0, ui::QuerySlotView::Summary::Count, "Total:,0");

    Q_Inconsistencia.SetDatabaseName("Data_Base");
    // i.* brings descricao_erro uncut beside the 250-character alias that the grid shows.
    Q_Inconsistencia.SetSQL(std::vector<std::string>{
        "select i.*,", "       substr(i.descricao_erro, 1, 250) descricao",
        "  from orbis_fis.inconsistencia_contabilizacao i", "order by i.data,", "         i.especie", " "});
    // Every open (the opener reopens it) shows the rows it brought.
    Q_Inconsistencia.AfterOpen = [this](db::Query&) { BindGrid(); };
    cxGrid1->SetQuery(&Q_Inconsistencia);
    Relatorio.Relatorio->beforePrint = [this](report::Report&) { RelatorioBeforePrint(); };

    // Active as stored: the list opens with the window, and a failure ends the creation.
    Q_Inconsistencia.Open();
    // Open ran outside this guard, so its exception leaves the constructor.
    ui::RunGuarded(this, [this] { FormCreate(this); });
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() {
    // The callback captures this and touches the grid, so it is dropped before the members start
    // to go.
    Q_Inconsistencia.AfterOpen = nullptr;
}

// Turns each column's field name into its position in the current result, again on every open. A
// field the result lacks is bound as -1; if two fields share a name, the later position wins, as
// the loop doesn't stop at a match.
void TF_ProcessarContabilizacaoInconsistencia::BindGrid() {
    for (int slot = 0; slot < kColumns; ++slot) {
        auto field = Q_Inconsistencia.FindField(kGridColumns[slot].field);
        int index = -1;
        if (field)
            for (std::size_t i = 0; i < Q_Inconsistencia.FieldCount(); ++i)
                if (Q_Inconsistencia.Fields(i).FieldName() == field->FieldName())
                    index = static_cast<int>(i);
        cxGrid1->Model().BindSlot(slot, index);
    }
    // The measuring below reads the model, so binding and reloading come first.
    cxGrid1->Reload();
    // The designed widths at 96 dpi; where this platform's font needs more for a title or a value of the
    // rows at hand, the column takes it (a date, say, whole).
    for (int slot = 0; slot < kColumns; ++slot) {
        if (kGridColumns[slot].width <= 0)
            continue;
        int needed = cxGrid1->horizontalHeader()->fontMetrics().horizontalAdvance(kGridColumns[slot].header);
        for (int row = 0; row < cxGrid1->model()->rowCount(); ++row)
            needed = std::max(needed, cxGrid1->fontMetrics().horizontalAdvance(
                                          cxGrid1->model()->index(row, slot).data().toString()));
        // With 12 pixels of margin, a date 60 wide needs 72 and the column keeps its 74, while one
        // 90 wide makes it 102. A changed width also fires sectionResized, which refits the row
        // heights.
        cxGrid1->setColumnWidth(slot, std::max(kGridColumns[slot].width, needed + 12));
    }
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate(QObject* sender) {
    TF_Single_Form5::FormCreate(sender);
    // Read once at creation, so every print from this window carries the same company and period.
    sEmpresaContabil = session::NomeEmpresa(session::EmpresaAtual().toDouble());
    const QString from = format::FormatDateTime(u"ddddd", session::DataHoraServidor().days);
    const QString to = format::FormatDateTime(u"ddddd", session::DataHoraServidor().days);
    sPeriodoContabil = from + " a " + to;
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow(QObject* sender) {
    TF_Single_Form5::FormShow(sender);
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(QObject*) {
    // The grid reads its rows by index, so the report may walk the query's cursor.
    report::PrintWithDialog(*Relatorio.Relatorio, this);
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint() {
    Relatorio.pplbEmpresa->SetCaption(sEmpresaContabil);
    Relatorio.pplbPeriodo->SetCaption(sPeriodoContabil);
}

void TF_ProcessarContabilizacaoInconsistencia::resizeEvent(QResizeEvent* event) {
    TF_Single_Form5::resizeEvent(event);
    // No layout manages the grid, so it is placed here. The constructor's resize comes before
    // cxGrid1 exists, but Qt holds back a hidden window's resize event until it is shown.
    cxGrid1->setGeometry(0, kToolBarHeight, event->size().width(), event->size().height() - kToolBarHeight);
}

} // namespace forms
