#pragma once

#include <QPointer>
#include <QString>

#include <memory>

#include "inconsistencia_report.h"
#include "platform/db/query.h"
#include "platform/report/query_pipeline.h"
#include "single_form5.h"

namespace ui {
class QuerySlotView;
} // namespace ui

namespace forms {

// The inconsistencies a failed accounting posting recorded: a grid of them (descriptions cut at 250
// characters) with their count, and a printed list with the whole descriptions.
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT
public:
    // Opens the list query; a failure to open it ends the creation with that error.
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* owner = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    QWidget* ToolButton1;
    QToolButton* B_Imprime;
    ui::QuerySlotView* cxGrid1; // its one table view, cxGrid1DBTableView1
    db::Query Q_Inconsistencia;
    report::QueryPipeline Q_Relatorio{Q_Inconsistencia};
    InconsistenciaReport Relatorio;
    QString sEmpresaContabil;
    QString sPeriodoContabil;

    void FormCreate(QObject* sender) override;
    void FormShow(QObject* sender) override;
    void B_ImprimeClick(QObject* sender);
    void RelatorioBeforePrint();

    static constexpr int kColumns = 6;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void BindGrid();
};

extern QPointer<TF_ProcessarContabilizacaoInconsistencia> F_ProcessarContabilizacaoInconsistencia;

} // namespace forms
