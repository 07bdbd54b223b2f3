#pragma once

#include <QAbstractTableModel>
#include <cstddef>
#include <map>

namespace db {
class Query;
class Value;
} // namespace db

namespace ui {

// True while the rows of a query read as needed are out of reach: a run's worker is using the
// connections (the rows in a new order are on their way, say), and a cell not held would have to be
// read through one of them. The grid draws such cells blank until the run is over.
bool RowsOutOfReach(const db::Query& query);

// A value as a grid shows it: numbers in the shortest form, dates as dd/mm/yyyy with the time of day when
// there is one.
QString CellText(const db::Value& value);

// The rows of an open query as a read-only table: one column per result column, titled with its display
// name, in statement order. Rows reach the view in batches as it scrolls to them, so a large result
// does not build a view row for every record at once. Numbers and dates are shown with the module's
// format settings. Call Reload after every open or close of the query.
class QueryTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit QueryTableModel(QObject* parent = nullptr);

    // Not owned; null shows nothing.
    void SetQuery(db::Query* query);
    db::Query* Query() const { return query_; }
    void Reload();
    // The row the query stands on, marked in the row indicator.
    void SetCurrentRow(int row);
    // Numbers of `column` shown with a display format ("#,##0.00"); an empty format is the general one.
    void SetColumnFormat(int column, const QString& displayFormat);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    static constexpr int kBatch = 256;
    // The most rows the query has held at once while the grid showed it (see db::Query).
    std::size_t MostRowsHeldSoFar() const;

private:
    int Total() const;

    db::Query* query_ = nullptr;
    int columns_ = 0;
    int loaded_ = 0;
    int current_ = -1;
    std::map<int, QString> formats_;
};

} // namespace ui
