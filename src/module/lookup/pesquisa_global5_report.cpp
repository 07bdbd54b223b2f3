/*
 * Runs a modal lookup that returns texts, either one for each column of the chosen row or one for
 * each marked row. The caller fills parametrosPesquisa and calls Open, which opens the wrapped
 * statement, binds its columns to the view's fixed slots and blocks in exec. Once the window is
 * up, Shown starts FormShow, whose first search may already confirm a single row. Each search
 * rebuilds the statement through MontaConsulta, adds the text filter and the active flag, and
 * opens it again. Open reads the result after the close and before it resets the parameters.
 */
#include "pesquisa_global5_report.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include <stdexcept>

#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/session.h"
#include "platform/format/date_time_format.h"
#include "platform/format/float_format.h"
#include "platform/ui/exception_routing.h"
#include "platform/ui/fit_to_text.h"
#include "platform/ui/message_dialogs.h"
#include "platform/ui/query_slot_view.h"
#include "platform/ui/silent_abort.h"
#include "search_filter.h"
#include "sql_markers.h"

namespace lookup {

QPointer<TF_PesquisaGlobal5Report> F_PesquisaGlobal5Report;

namespace {

constexpr int kWidth = 526;
constexpr int kHeight = 380;

// A value as the caller reads it back: numbers and dates with the module's format settings, null empty.
QString ValueText(const db::Value& value) {
    switch (value.Type()) {
    case db::FieldType::Unknown:
        return {};
    case db::FieldType::Integer:
        return QString::number(value.AsInteger());
    case db::FieldType::Float:
        return format::FloatToStr(value.AsFloat());
    case db::FieldType::DateTime:
        return format::DateTimeToStr(value.AsDateTime().days);
    default:
        return QString::fromStdString(value.AsString());
    }
}

QToolButton* MarkButton(QWidget* parent, const char* name, int left, const QString& hint,
                        const QString& text) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setGeometry(left, 3, 28, 24);
    b->setText(text);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    return b;
}

// The parameters arrive as variants: the text "3" gives 3, while an unset variant or a text that
// is no number gives the fallback.
int AsInt(const QVariant& v, int fallback) {
    bool ok = false;
    const int i = v.toInt(&ok);
    return ok ? i : fallback;
}

} // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* owner)
    : LookupWindow(owner, "F_PesquisaGlobal5Report", kWidth, kHeight) {
    pnlAtivo = new QFrame(this);
    pnlAtivo->setObjectName("pnlAtivo");
    pnlAtivo->setGeometry(0, 91, kWidth, 22);
    chkAtivos = new QCheckBox("Ativos", pnlAtivo);
    chkAtivos->setObjectName("chkAtivos");
    chkAtivos->setGeometry(5, 2, 80, 18);
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox("Inativos", pnlAtivo);
    chkInativos->setObjectName("chkInativos");
    chkInativos->setGeometry(90, 2, 80, 18);
    ui::RowOfControls({chkAtivos, chkInativos}, 5, 80, 5);

    pnlMultiplasSelecao = new QFrame(this);
    pnlMultiplasSelecao->setObjectName("pnlMultiplasSelecao");
    pnlMultiplasSelecao->setGeometry(0, kHeight - 30, kWidth, 30);
    b_SelecionarTodos = MarkButton(pnlMultiplasSelecao, "b_SelecionarTodos", 5, "Selecionar Todos", "\u2611");
    b_DesmarcarTodos = MarkButton(pnlMultiplasSelecao, "b_DesmarcarTodos", 35, "Desmarcar Todos", "\u2610");
    b_InverterSelecao =
        MarkButton(pnlMultiplasSelecao, "b_InverterSelecao", 65, "Inverter Seleção", "\u21C4");
    ui::RowOfControls({b_SelecionarTodos, b_DesmarcarTodos, b_InverterSelecao}, 5, 28, 2);

    cxGrid1DBTableView1 = new ui::QuerySlotView(kSlots, this);
    cxGrid1DBTableView1->setObjectName("cxGrid1DBTableView1");
    // Fills the space between the flag panel, which ends at 91 + 22 = 113, and the marking bar at
    // 380 - 30 = 350, which leaves 237 pixels.
    cxGrid1DBTableView1->setGeometry(0, 113, kWidth, kHeight - 30 - 113);
    cxGrid1DBTableView1->SetQuery(&Query);
    cxGrid1DBTableView1->Model().SlotAt(kSelectionSlot).checkBox = true;
    cxGrid1DBTableView1->setColumnWidth(kSelectionSlot, 41);
    cxGrid1DBTableView1->SetSlotVisible(kActiveSlot, false);
    QPalette selection = cxGrid1DBTableView1->palette();
    selection.setColor(QPalette::Highlight, QColor(10, 36, 106));
    selection.setColor(QPalette::HighlightedText, Qt::white);
    cxGrid1DBTableView1->setPalette(selection);
    cxGrid1DBTableView1->Model().SetCellColours([this](int row, int slot, QColor& text, QColor& background) {
        CellColours(row, slot, text, background);
    });

    // The table view has no menu of its own: the window's reaches it.
    AttachMenus(nullptr);
    auto guarded = [this](void (TF_PesquisaGlobal5Report::*handler)()) {
        return ui::Guarded(this, [this, handler] { (this->*handler)(); });
    };
    connect(B_OK, &QToolButton::clicked, this, guarded(&TF_PesquisaGlobal5Report::B_OKClick));
    connect(B_Cancela, &QToolButton::clicked, this, guarded(&TF_PesquisaGlobal5Report::B_CancelaClick));
    connect(B_Localiza, &QToolButton::clicked, this, guarded(&TF_PesquisaGlobal5Report::B_LocalizaClick));
    connect(Pesquisar1, &QAction::triggered, this, guarded(&TF_PesquisaGlobal5Report::B_LocalizaClick));
    connect(OK1, &QAction::triggered, this, guarded(&TF_PesquisaGlobal5Report::B_OKClick));
    connect(Cancela1, &QAction::triggered, this, guarded(&TF_PesquisaGlobal5Report::B_CancelaClick));
    connect(Localizar1, &QAction::triggered, this, guarded(&TF_PesquisaGlobal5Report::Localizar1Click));
    connect(Word_Search, &QLineEdit::textChanged, this,
            guarded(&TF_PesquisaGlobal5Report::Word_SearchChange));
    // clicked is sent for the user's clicks and not for setChecked, so FormShow can set both boxes
    // without starting extra searches.
    connect(chkAtivos, &QCheckBox::clicked, this, guarded(&TF_PesquisaGlobal5Report::B_LocalizaClick));
    connect(chkInativos, &QCheckBox::clicked, this, guarded(&TF_PesquisaGlobal5Report::B_LocalizaClick));
    connect(cxGrid1DBTableView1, &QAbstractItemView::doubleClicked, this,
            guarded(&TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick));
    connect(b_SelecionarTodos, &QToolButton::clicked, this,
            guarded(&TF_PesquisaGlobal5Report::b_SelecionarTodosClick));
    connect(b_DesmarcarTodos, &QToolButton::clicked, this,
            guarded(&TF_PesquisaGlobal5Report::b_DesmarcarTodosClick));
    connect(b_InverterSelecao, &QToolButton::clicked, this,
            guarded(&TF_PesquisaGlobal5Report::b_InverterSelecaoClick));
    Query.AfterOpen = [this](db::Query&) { cxGrid1DBTableView1->Reload(); };
    // reordered is set last, so an error on the way leaves it false and tells the view that the
    // new order did not take hold.
    cxGrid1DBTableView1->Model().SetReorder([this](int field, bool descending) {
        bool reordered = false;
        ui::RunGuarded(this, [&] {
            std::vector<std::string> lines = Query.SQL();
            ReplaceOrder(lines, Query.ColumnAt(static_cast<std::size_t>(field)).name, descending);
            OpenOrdered(this, Query, std::move(lines));
            reordered = true;
        });
        return reordered;
    });
    LimpaParametros(); // FormCreate
}

TF_PesquisaGlobal5Report::~TF_PesquisaGlobal5Report() = default;

void TF_PesquisaGlobal5Report::LimpaParametros() {
    parametrosPesquisa = TParametrosPesquisa{};
}

// Builds the statement afresh, without filter, order or search value. The caller's text becomes
// the derived table T, so conditions and ordering can be added outside it; the two marker lines
// keep the places for them.
void TF_PesquisaGlobal5Report::MontaConsulta() {
    Query.Close();
    Query.ClearSQL();
    filterValue_.reset();
    Query.SetSQL(std::vector<std::string>{"SELECT T.*  FROM (", parametrosPesquisa.Sql, ") T ", kWhereMarker,
                                          kOrderMarker});
    Query.Open();
}

std::optional<QStringList> TF_PesquisaGlobal5Report::Open() {
    std::optional<QStringList> result;
    try {
        TParametrosPesquisa& p = parametrosPesquisa;
        const bool multi = p.utilizaMultiplasSelecao;
        pnlMultiplasSelecao->setVisible(multi);
        cxGrid1DBTableView1->SetSlotVisible(kSelectionSlot, multi);
        // Without a named flag column, a statement that contains ATIVO in any letter case gets
        // that name, which turns the flag panel on.
        if (p.nomeCampoAtivo.empty() && UpperAscii(QString::fromStdString(p.Sql)).contains("ATIVO"))
            p.nomeCampoAtivo = "ATIVO";
        const bool active = !p.nomeCampoAtivo.empty();
        pnlAtivo->setVisible(active);
        chkAtivos->setVisible(!p.EscondeCheckAtivoInativo);
        chkInativos->setVisible(!p.EscondeCheckAtivoInativo);
        MontaConsulta();
        ui::QuerySlotModel& slotModel = cxGrid1DBTableView1->Model();
        // An earlier statement may have had more columns, so every slot is unbound before the new
        // ones are bound.
        for (int s = 0; s < kSlots; ++s)
            slotModel.BindSlot(s, -1);
        // The flag column gets a second binding in the hidden slot kActiveSlot, where CellColours
        // reads it for each row.
        if (active)
            if (std::optional<db::Field> flag = Query.FindField(p.nomeCampoAtivo))
                for (std::size_t i = 0; i < Query.FieldCount(); ++i)
                    if (Query.ColumnAt(i).name == flag->FieldName())
                        slotModel.BindSlot(kActiveSlot, static_cast<int>(i));
        B_Localiza->setVisible(true);
        Panel1->setVisible(true);
        Pesquisar1->setEnabled(true);

        ComboBox1->clear();
        int a = -1, s = -1;
        for (std::size_t i = 0; i < Query.FieldCount(); ++i) {
            const QString name = QString::fromStdString(Query.ColumnAt(i).name);
            ComboBox1->addItem(name);
            // In multiple selection column i takes slot i, otherwise slot i + 1: the first column
            // then lands in slot 1, and slot 0 gets none.
            const int slot = multi ? static_cast<int>(i) : static_cast<int>(i) + 1;
            if (UpperAscii(name) == QString::fromStdString(p.nomeCampoAtivo))
                a = static_cast<int>(i);
            if (multi && UpperAscii(name) == "SEL")
                s = static_cast<int>(i);
            if (slot >= kSlots)
                throw std::out_of_range("More columns than the lookup can show");
            slotModel.BindSlot(slot, static_cast<int>(i));
        }
        if (a >= 0)
            ComboBox1->removeItem(a);
        // k is taken after the flag column leaves the list but while SEL is still in it. With five
        // columns, one of them the flag, k is 4: a single pick shows slots 1 to 4 and multiple
        // selection slots 1 to 3.
        const int k = ComboBox1->count();
        for (int slot = 1; slot < kActiveSlot; ++slot)
            cxGrid1DBTableView1->SetSlotVisible(slot, multi ? slot < k : slot <= k);
        cxGrid1DBTableView1->SetSlotVisible(kActiveSlot, false);
        slotModel.SlotAt(kSelectionSlot).ownHeader = multi;
        slotModel.SlotAt(kSelectionSlot).header.clear();
        cxGrid1DBTableView1->SetAutoWidth(k <= 3);
        if (multi)
            cxGrid1DBTableView1->setColumnWidth(kSelectionSlot, 41);
        // Removing the flag moved the entries after it up by one: with the flag at 2 and SEL at 5,
        // SEL is now entry 4.
        if (s >= 0)
            ComboBox1->removeItem(a >= 0 && a < s ? s - 1 : s);
        const int field = AsInt(p.DefaultField, 0), op = AsInt(p.DefaultOperator, 0);
        // The defaults count the entries left in the list, from 1. With SEL, CODIGO and NOME in
        // multiple selection a DefaultField of 1 chooses CODIGO; the fallback 0 chooses nothing.
        ComboBox1->setCurrentIndex(field >= 1 && field <= ComboBox1->count() ? field - 1 : -1);
        ComboBox2->setCurrentIndex(op >= 1 && op <= ComboBox2->count() ? op - 1 : -1);
        Tag = 1;
        // A failure left from an earlier show would end this one as well.
        showFailure_.reset();
        QPointer<TF_PesquisaGlobal5Report> self(this);
        const int closed = exec();
        // The module went away (LibExit) while the dialog was open, and the dialog with it: as a cancel,
        // touching nothing of it.
        if (!self)
            return std::nullopt;
        // The failure happened inside the event loop; throwing it here takes it to the same
        // handler as a failed preparation.
        if (showFailure_)
            throw db::Error(*showFailure_);
        if (closed == QDialog::Accepted) {
            result = QStringList();
            // Multiple selection with any count but one returns the ResultField column of each
            // marked row, which may be an empty list. With exactly one row the marks are not
            // asked, and the whole row comes back as in a single pick.
            if (multi && Query.RecordCount() != 1) {
                const int column = AsInt(p.ResultField, 1);
                ui::QuerySlotModel& marks = cxGrid1DBTableView1->Model();
                // The marked rows come back in the statement's own order, whatever order the view shows.
                std::vector<std::string> unordered = WithoutOrder(Query.SQL());
                // Opening again reloads the view through AfterOpen, so it runs inside
                // KeepMarksWhile for the marks to be there when the loop asks for them.
                if (unordered != Query.SQL())
                    marks.KeepMarksWhile([&] { OpenOrdered(this, Query, std::move(unordered)); });
                // RecNo counts from 1 and the model's rows from 0, so record 1 is asked as row 0.
                for (Query.First(); !Query.Eof(); Query.Next())
                    if (marks.Checked(static_cast<int>(Query.RecNo() - 1), kSelectionSlot))
                        *result << ValueText(Query.Fields(static_cast<std::size_t>(column)).GetValue());
            } else {
                Query.First();
                // An empty result reads as nulls: one empty text per column.
                if (!multi && !Query.IsEmpty())
                    Query.MoveTo(static_cast<std::size_t>(std::max(0, cxGrid1DBTableView1->CurrentRow())));
                for (std::size_t i = 0; i < Query.FieldCount(); ++i)
                    *result << ValueText(Query.ValueAt(i));
            }
            LimpaParametros();
        }
        Query.Close();
    } catch (const std::exception&) {
        // Prepared wrong (the statement, too many columns) or a failed search at the show: no message,
        // the parameters reset, and the list as far as it was filled.
        LimpaParametros();
        Query.Close();
    }
    cxGrid1DBTableView1->Reload();
    return result;
}

// The other parameters keep the defaults left by the constructor or by the reset that ended the
// last lookup. A null variant means no list, while a confirmed lookup without marks gives an empty
// one.
QVariant TF_PesquisaGlobal5Report::OpenFromHost(const QString& sql, bool multiplePick) {
    parametrosPesquisa.Sql = sql.toStdString();
    parametrosPesquisa.utilizaMultiplasSelecao = multiplePick;
    std::optional<QStringList> list = Open();
    return list ? QVariant(*list) : QVariant();
}

// On OK the parameters are kept, because Open still reads ResultField from them after exec returns
// and then resets them itself.
void TF_PesquisaGlobal5Report::done(int result) {
    // FormCloseQuery: a close other than OK resets the parameters; closing is never refused.
    if (result != QDialog::Accepted)
        LimpaParametros();
    QDialog::done(result);
}

void TF_PesquisaGlobal5Report::B_OKClick() {
    done(QDialog::Accepted);
}

void TF_PesquisaGlobal5Report::B_CancelaClick() {
    done(QDialog::Rejected);
}

void TF_PesquisaGlobal5Report::B_LocalizaClick() {
    // With both boxes cleared the search stops before MontaConsulta, so the list on display stays
    // as it is.
    if (pnlAtivo->isVisible() && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        ui::MessageDlg("Informe uma das situações, \"Ativo\" ou \"Inativo\" !", ui::MessageType::Information,
                       QMessageBox::Ok);
        return;
    }
    // Starting from the bare statement keeps the flag condition from piling up, since it is
    // appended below at each search; an ordering chosen before goes with it.
    MontaConsulta();
    {
        WaitCursor wait;
        const Filter filter = SearchFilter(DialectOf(Query), ComboBox1->currentText().toStdString(),
                                           ComboBox2->currentText().toStdString(),
                                           Word_Search->text().toStdString(), searchLine_.Option());
        std::vector<std::string> lines = Query.SQL();
        ReplaceFilter(lines, filter.line);
        if (pnlAtivo->isVisible()) {
            // The name as the ERP's own server reads an unquoted one, raised to upper case; quoted, so that
            // PostgreSQL, which would lower it, finds the same column.
            const std::string flag = QuotedName(
                UpperAscii(QString::fromStdString(parametrosPesquisa.nomeCampoAtivo)).toStdString());
            // Both boxes ticked need no condition, and an empty line takes its place. With only
            // Ativos ticked and the flag ATIVO the line compares the quoted "ATIVO" with 1; with
            // only Inativos it compares it with 0.
            if (chkAtivos->isChecked() && chkInativos->isChecked())
                lines.emplace_back();
            else
                lines.push_back(" AND " + flag + (chkAtivos->isChecked() ? " = 1 " : " = 0 "));
        }
        filterValue_ = filter.value;
        Query.SetSQL(std::move(lines));
        if (db::Param* value = Query.FindParam(kSearchParameter))
            value->SetValue(*filterValue_);
        try {
            Query.Open();
        } catch (...) {
            // The view is refreshed even when the opening failed; the error then goes on to the
            // guarded handler, or to Shown during the first search.
            cxGrid1DBTableView1->Reload();
            throw;
        }
    }
    if (SingleRowPicked(Query))
        B_OKClick();
}

void TF_PesquisaGlobal5Report::Localizar1Click() {
    B_LocalizaClick();
    cxGrid1DBTableView1->setFocus();
}

void TF_PesquisaGlobal5Report::Word_SearchChange() {
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

// In multiple selection the row must also be marked, since Open collects marked rows and not the
// current one. A single pick needs no move here: Open reads the view's current row itself.
void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick() {
    if (!Query.Active() || Query.IsEmpty())
        return;
    if (parametrosPesquisa.utilizaMultiplasSelecao) {
        const int row = std::max(0, cxGrid1DBTableView1->CurrentRow());
        Query.MoveTo(static_cast<std::size_t>(row));
        cxGrid1DBTableView1->Model().SetChecked(row, kSelectionSlot, true);
    }
    B_OKClick();
}

// The current row is noted before the marks change and set again afterwards; a negative one
// becomes the first row.
void TF_PesquisaGlobal5Report::MarkRows(Mark mark) {
    if (!Query.Active() || Query.IsEmpty())
        return;
    const int current = cxGrid1DBTableView1->CurrentRow();
    ui::QuerySlotModel& marks = cxGrid1DBTableView1->Model();
    if (mark == Mark::Invert)
        marks.InvertChecked();
    else
        marks.SetAllChecked(mark == Mark::All);
    cxGrid1DBTableView1->viewport()->update();
    cxGrid1DBTableView1->SetCurrentRow(std::max(0, current));
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick() {
    MarkRows(Mark::All);
}

void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick() {
    MarkRows(Mark::None);
}

void TF_PesquisaGlobal5Report::b_InverterSelecaoClick() {
    MarkRows(Mark::Invert);
}

// Inactive rows in red while the active-flag filter is offered; the selected row takes the view's
// selection colours (white on dark blue).
void TF_PesquisaGlobal5Report::CellColours(int row, int, QColor& text, QColor&) {
    // While the flag panel is hidden every row counts as active and the flag slot is not read.
    // Otherwise a text other than 1, such as 0, makes the row red.
    const bool activeRow = !pnlAtivo->isVisible() ||
                           cxGrid1DBTableView1->Model().SlotText(row, kActiveSlot) == QStringLiteral("1");
    text = activeRow ? QColor(Qt::black) : QColor(255, 0, 0);
}

void TF_PesquisaGlobal5Report::FormShow() {
    if (Tag == 1) {
        Word_Search->setFocus(Qt::OtherFocusReason);
        Word_Search->selectAll();
    } else {
        cxGrid1DBTableView1->setFocus(Qt::OtherFocusReason);
    }
    // Each show starts with only Ativos ticked, whatever was ticked when the window last closed,
    // and the search below goes by that.
    chkInativos->setChecked(false);
    chkAtivos->setChecked(true);
    B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::Shown() {
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    // The search of the show runs once the window is up: it may pick a row and close it at once. Its
    // errors end Open, which reports them by returning no list.
    QTimer::singleShot(0, this, [this] {
        try {
            FormShow();
        } catch (const ui::SilentAbort&) {
        } catch (const std::exception& e) {
            // QDialog::done is called directly, past the override; Open finds showFailure_ after
            // exec and resets the parameters in its handler.
            showFailure_ = e.what();
            QDialog::done(QDialog::Rejected);
        }
    });
}

} // namespace lookup
