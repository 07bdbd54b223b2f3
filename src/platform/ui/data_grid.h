#pragma once

#include <QTableView>

namespace db {
class Query;
} // namespace db

namespace ui {

class QueryTableModel;

// A read-only grid over an open query: column titles that can be clicked, a row indicator, resizable
// columns, columns that can be hidden. The query's current row follows the grid's cursor, so reading
// the query reads the row the user stands on. Call Reload after every open of the query: the columns
// are built again from the result.
class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);

    void SetQuery(db::Query* query);
    db::Query* Query() const;
    void Reload();
    QueryTableModel& Model() { return *model_; }

    // The result column a grid column shows (they are the same here; kept for callers that hide some).
    QString FieldName(int column) const;

signals:
    void TitleClicked(int column);

private:
    void CurrentRowChanged(int row);

    QueryTableModel* model_;
};

} // namespace ui
