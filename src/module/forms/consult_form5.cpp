/*
 * Adds a query window's buttons to its base form and orders a grid by rewriting the SQL behind it.
 * A title click goes from CliqueTitulo to OrderedByTitleClick, which has OrderedByTitle edit the
 * statement lines and then puts the parameter values back; CliqueTitulo opens the query and
 * reloads the grid. The marker lines stay in the text so that the next click can find and replace
 * the previous order.
 */
#include "consult_form5.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolButton>

#include "module/lookup/sql_markers.h"
#include "platform/db/query.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/exception_routing.h"
#include "platform/ui/toolbar_button.h"

namespace forms {

namespace {

// The hourglass for as long as the object lives, whatever way the work ends.
struct Hourglass {
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
    // Qt stacks override cursors, so a copy would restore one cursor too many.
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};

} // namespace

std::vector<std::string> OrderedByTitle(std::vector<std::string> lines, const std::string& field,
                                        bool descending) {
    const std::size_t order = lookup::LastLineWith(lines, lookup::kOrderMarker);
    if (order > 0)
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(order), lines.end());
    else
        lines.push_back(lookup::kWhereMarker);
    lines.push_back(lookup::kOrderMarker);
    lines.push_back("ORDER BY " + lookup::QuotedName(field) + (descending ? " DESC" : ""));
    return lines;
}

TF_Consult_Form5::TF_Consult_Form5(QWidget* owner) : TF_Consult_Form5(owner, DeferCreate{}) {
    ui::RunGuarded(this, [this] { FormCreate(this); });
}

TF_Consult_Form5::TF_Consult_Form5(QWidget* owner, DeferCreate) : TF_Single_Form5(owner, DeferCreate{}) {
    Build();
}

// Defined here because the header only declares QPrinter, and unique_ptr needs the complete type
// to delete it.
TF_Consult_Form5::~TF_Consult_Form5() = default;

void TF_Consult_Form5::Build() {
    setObjectName("F_Consult_Form5");
    setWindowTitle("F_Consult_Form5");
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    B_Sair->setToolTip("Fechar a janela");

    ToolButton1 = new QWidget(ToolBar1);
    ToolButton1->setObjectName("ToolButton1");
    ToolButton1->setGeometry(66, 0, 8, 26);
    b_detalhe = ui::ToolbarButton(ToolBar1, "b_detalhe", 139, "&Detalhes", ui::Picture::Details);
    b_detalhe->setToolTip("Exibir detalhes do item selecionado");
    b_grafico = ui::ToolbarButton(ToolBar1, "b_grafico", 269, "&Gráfico", ui::Picture::Chart);
    b_grafico->setToolTip("Exibir o gráfico da consulta");
    b_grafico->setVisible(false);
    b_imprime = ui::ToolbarButton(ToolBar1, "b_imprime", 204, "&Imprime", ui::Picture::Print);
    b_imprime->setToolTip("Imprimir os dados da consulta");
    B_Localiza = ui::ToolbarButton(ToolBar1, "B_Localiza", 74, "&Localizar", ui::Picture::Search);
    B_Localiza->setToolTip("Localiza um registro");
    // The virtual call is resolved at click time, so a derived window's override runs although the
    // connection is made during construction.
    connect(B_Localiza, &QToolButton::clicked, this,
            ui::Guarded(this, [this] { B_LocalizaClick(B_Localiza); }));
}

QPrintDialog& TF_Consult_Form5::PrintDialog1() {
    // The printer is made first because the dialog works on it; later calls return the same
    // dialog.
    if (!printDialog_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printDialog_ = new QPrintDialog(printer_.get(), this);
        printDialog_->setObjectName("PrintDialog1");
    }
    return *printDialog_;
}

void TF_Consult_Form5::B_LocalizaClick(QObject*) {
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
}

void TF_Consult_Form5::CliqueTitulo(ui::DataGrid& grid, int column) {
    // Declared before reload and so destroyed after it, which keeps the wait cursor up while the
    // grid reloads.
    Hourglass hourglass;
    db::Query* query = OrderedByTitleClick(grid, column);
    if (!query)
        return;
    // The grid shows what the query holds afterwards, also when the open fails and leaves it closed.
    struct Reload {
        ui::DataGrid& grid;
        ~Reload() { grid.Reload(); }
    } reload{grid};
    query->Open();
}

db::Query* TF_Consult_Form5::OrderedByTitleClick(ui::DataGrid& grid, int column, bool descending) {
    const std::string field = grid.FieldName(column).toStdString();
    db::Query* query = grid.Query();
    if (!query)
        return nullptr;
    // Values of the parameters the new text still names go along with it.
    std::vector<std::pair<std::string, db::Value>> values;
    for (db::Param& p : query->Params())
        values.emplace_back(p.Name(), p.GetValue());
    query->SetSQL(OrderedByTitle(query->SQL(), field, descending));
    // Matched by name, not position: a parameter that stood only in the dropped order lines is not
    // found, and its value is discarded.
    for (auto& [name, value] : values)
        if (db::Param* p = query->FindParam(name))
            p->SetValue(value);
    return query;
}

} // namespace forms
