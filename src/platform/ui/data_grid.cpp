/*
 * Shows a query's rows through a table model and keeps the query on the grid's current row. A
 * cursor move reaches CurrentRowChanged, which first positions the query and then tells the model
 * which row is current.
 */
#include "data_grid.h"

#include <QHeaderView>

#include "platform/db/query.h"
#include "query_table_model.h"

namespace ui {

DataGrid::DataGrid(QWidget* parent) : QTableView(parent), model_(new QueryTableModel(this)) {
    setModel(model_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setMinimumWidth(14);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { emit TitleClicked(column); });
    // setModel creates the selection model, so this connection has to come after it. An invalid
    // index, meaning no current row, is passed on as -1.
    connect(
        selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex& current) { CurrentRowChanged(current.isValid() ? current.row() : -1); });
}

void DataGrid::SetQuery(db::Query* query) {
    model_->SetQuery(query);
}

db::Query* DataGrid::Query() const {
    return model_->Query();
}

void DataGrid::Reload() {
    model_->Reload();
    // Hidden columns are shown again here, so a caller that hides some must do it after each
    // Reload.
    for (int c = 0; c < model_->columnCount(); ++c)
        setColumnHidden(c, false);
    // As wide as what the first rows show, so that names are not cut at the first look.
    resizeColumnsToContents();
    // A change of current index also runs CurrentRowChanged, which moves the query to its first
    // record.
    if (model_->rowCount() > 0)
        setCurrentIndex(model_->index(0, 0));
}

QString DataGrid::FieldName(int column) const {
    db::Query* query = model_->Query();
    if (!query || !query->Active() || column < 0 || column >= static_cast<int>(query->FieldCount()))
        return {};
    return QString::fromStdString(query->ColumnAt(static_cast<std::size_t>(column)).name);
}

void DataGrid::CurrentRowChanged(int row) {
    db::Query* query = model_->Query();
    // With -1 or a row past the result the query stays where it is, but the model still receives
    // the row.
    if (query && query->Active() && row >= 0 && row < query->RecordCount())
        query->MoveTo(static_cast<std::size_t>(row));
    model_->SetCurrentRow(row);
}

} // namespace ui
