#pragma once

#include <memory>

#include "single_form5.h"

class QPrintDialog;
class QPrinter;

namespace db {
class Query;
} // namespace db

namespace ui {
class DataGrid;
} // namespace ui

namespace forms {

// A query window: search, details, print and (hidden) chart buttons, and a click on a grid's column title
// that orders the grid's query by that column.
class TF_Consult_Form5 : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_Consult_Form5(QWidget* owner = nullptr);
    ~TF_Consult_Form5() override;

    QWidget* ToolButton1;
    QToolButton* b_detalhe;
    QToolButton* b_grafico;
    QToolButton* b_imprime;
    QToolButton* B_Localiza;
    // For derived windows; made on first use.
    QPrintDialog& PrintDialog1();

    // Derived windows call it first, then search: the focused control runs its exit processing.
    virtual void B_LocalizaClick(QObject* sender);
    // Orders the grid's query by the column's field, ascending, through the order marker of its statement.
    void CliqueTitulo(ui::DataGrid& grid, int column);
    // CliqueTitulo without the opening: the grid's query holds the ordered statement (descending when
    // asked) and its parameter values, for a caller that opens it its own way. Null when the grid has no
    // query.
    db::Query* OrderedByTitleClick(ui::DataGrid& grid, int column, bool descending = false);

protected:
    TF_Consult_Form5(QWidget* owner, DeferCreate);

private:
    void Build();

    std::unique_ptr<QPrinter> printer_;
    QPrintDialog* printDialog_ = nullptr;
};

// The statement lines after a title click on `field`: everything from the last order marker on (a marker
// on the first line does not count) gives way to the marker and the new order line; without a marker the
// filter marker comes first.
std::vector<std::string> OrderedByTitle(std::vector<std::string> lines, const std::string& field,
                                        bool descending = false);

} // namespace forms
