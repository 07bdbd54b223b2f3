#pragma once

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <string>

#include "lookup_window.h"
#include "pesquisa_global5.h"
#include "platform/db/query.h"

class QCheckBox;

namespace ui {
class QuerySlotView;
} // namespace ui

namespace lookup {

// What a caller of the report parameters' lookup fills in before Open; the defaults come back after
// every use, whatever its outcome.
struct TParametrosPesquisa {
    std::string Sql;
    QVariant ResultField = 1;     // multi-pick: index from 0 over all columns of the value returned per mark
    QVariant DefaultField = 2;    // from 1, in the search column list
    QVariant DefaultOperator = 3; // from 1: "Iniciado", "Finalizado", "Contendo", ...
    std::string nomeCampoAtivo;   // the active-flag column; empty: detected from the statement
    pgStyle Style = pgWordSearch; // kept for callers; the dialog always searches
    bool utilizaMultiplasSelecao = false;
    bool EscondeCheckAtivoInativo = false;
};

// The lookup of report parameters: the caller's SELECT in a table view, searched as in the general
// lookup; single pick returns the texts of the confirmed row, multi-pick the values of the marked rows;
// rows can be filtered and coloured by an active flag. One instance serves every caller
// (F_PesquisaGlobal5Report).
class TF_PesquisaGlobal5Report : public LookupWindow {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget* owner = nullptr);
    ~TF_PesquisaGlobal5Report() override;

    TParametrosPesquisa parametrosPesquisa;

    // Shows the window modally; the list of texts the outcome gives, or none (cancelled, or an error
    // while preparing: no message then).
    std::optional<QStringList> Open();
    // Open for a caller in another library: the statement and the pick mode; a null variant for no list.
    Q_INVOKABLE QVariant OpenFromHost(const QString& sql, bool multiplePick);
    void LimpaParametros();

    QFrame* pnlAtivo;
    QCheckBox* chkAtivos;
    QCheckBox* chkInativos;
    ui::QuerySlotView* cxGrid1DBTableView1;
    QFrame* pnlMultiplasSelecao;
    QToolButton* b_SelecionarTodos;
    QToolButton* b_DesmarcarTodos;
    QToolButton* b_InverterSelecao;
    // Slots of the table view: 0 the marks, 1-9 data, 10 the (hidden) active flag.
    static constexpr int kSlots = 11;
    static constexpr int kSelectionSlot = 0;
    static constexpr int kActiveSlot = 10;

    void B_OKClick();
    void B_CancelaClick();
    void B_LocalizaClick();
    void Localizar1Click();
    void Word_SearchChange();
    void cxGrid1DBTableView1DblClick();
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();
    void FormShow();

    void done(int result) override;

protected:
    void Shown() override;

private:
    enum class Mark { All, None, Invert };
    void MontaConsulta();
    void MarkRows(Mark mark);
    QStringList RowTexts();
    QStringList Result();
    void CellColours(int row, int slot, QColor& text, QColor& background);

    // An error of the search that runs as the window shows: it ends Open.
    std::optional<std::string> showFailure_;
};

extern QPointer<TF_PesquisaGlobal5Report> F_PesquisaGlobal5Report;

} // namespace lookup
