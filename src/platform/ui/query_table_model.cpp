/*
 * Serves an open query to a grid column for column, and supplies the cell text and the reading
 * guard that the slot model shares. Reload takes the column and row counts from the query, and
 * data then reads single cells by position without moving the query's cursor. The current row is
 * kept separately and just drives the mark in the vertical header, so whoever moves the cursor
 * must also call SetCurrentRow.
 */
#include "query_table_model.h"

#include <algorithm>
#include <cmath>

#include "platform/db/query.h"
#include "platform/format/date_time_format.h"
#include "platform/format/float_format.h"
#include "progress_run.h"

namespace ui {

QString CellText(const db::Value& value) {
    switch (value.Type()) {
    case db::FieldType::Unknown:
        return {};
    case db::FieldType::Integer:
    case db::FieldType::Float:
        return format::FloatToStr(value.AsFloat());
    case db::FieldType::DateTime: {
        // The fraction of a day is the time: 45000.0 shows the date alone, 45000.5 adds 12:00:00.
        // A moment at exactly midnight therefore shows no time.
        const double days = value.AsDateTime().days;
        return format::FormatDateTime(days == std::floor(days) ? u"dd/mm/yyyy" : u"dd/mm/yyyy hh:nn:ss",
                                      days);
    }
    case db::FieldType::Blob:
        return QStringLiteral("(BLOB)");
    case db::FieldType::String:
        break;
    }
    return QString::fromStdString(value.AsString());
}

QueryTableModel::QueryTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void QueryTableModel::SetQuery(db::Query* query) {
    query_ = query;
    // Formats are keyed by column number, which means nothing in another query. Set them after
    // SetQuery; a plain Reload keeps them.
    formats_.clear();
    Reload();
}

// An empty format returns the column to its default text. A format affects numeric cells only.
void QueryTableModel::SetColumnFormat(int column, const QString& displayFormat) {
    if (displayFormat.isEmpty())
        formats_.erase(column);
    else
        formats_[column] = displayFormat;
    if (columns_ > 0 && loaded_ > 0)
        emit dataChanged(index(0, column), index(loaded_ - 1, column), {Qt::DisplayRole});
}

int QueryTableModel::Total() const {
    return query_ && query_->Active() ? static_cast<int>(query_->RecordCount()) : 0;
}

void QueryTableModel::Reload() {
    beginResetModel();
    columns_ = query_ && query_->Active() ? static_cast<int>(query_->FieldCount()) : 0;
    // Rows read as needed are counted first: the grid spans them all at once and reads only what it
    // shows, down to the last row. A local copy is shown a batch at a time.
    loaded_ = query_ && query_->Active() && query_->GetReading() != db::Query::Reading::Whole
                  ? Total()
                  : std::min(Total(), kBatch);
    // -1 stands for no current row, in an empty or closed query.
    current_ = Total() > 0 ? 0 : -1;
    endResetModel();
}

void QueryTableModel::SetCurrentRow(int row) {
    const int previous = current_;
    // Stored even when the row is not loaded yet; headerData compares against it, so the mark
    // appears once that row is fetched. Both the old and the new row are announced, or the old
    // mark would stay on screen.
    current_ = row;
    if (previous >= 0 && previous < loaded_)
        emit headerDataChanged(Qt::Vertical, previous, previous);
    if (row >= 0 && row < loaded_)
        emit headerDataChanged(Qt::Vertical, row, row);
}

int QueryTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : loaded_;
}

int QueryTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_;
}

// A query read Whole stays readable during a run because its rows are held locally. The others
// need the connection, which the worker may be using.
bool RowsOutOfReach(const db::Query& query) {
    return query.GetReading() != db::Query::Reading::Whole && ProgressRun::AnyAwaiting();
}

QVariant QueryTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !query_ || !query_->Active() || index.row() >= loaded_ ||
        index.column() >= columns_ || RowsOutOfReach(*query_))
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        // Read without moving the query: the grid's cursor, not the painting, places it.
        const db::Value& value =
            query_->CellAt(static_cast<std::size_t>(index.row()), static_cast<std::size_t>(index.column()));
        const auto format = formats_.find(index.column());
        const bool number = value.Type() == db::FieldType::Integer || value.Type() == db::FieldType::Float;
        // The cell's own type decides here, so a value that is not a number ignores the column's
        // format.
        if (number && format != formats_.end())
            return format::FormatFloat(format->second, value.AsFloat());
        return CellText(value);
    }
    if (role == Qt::TextAlignmentRole) {
        // Alignment goes by the column's declared type and not the cell's value, so a whole column
        // lines up the same way.
        const db::FieldType type = query_->ColumnAt(static_cast<std::size_t>(index.column())).type;
        const bool number = type == db::FieldType::Integer || type == db::FieldType::Float;
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    return {};
}

QVariant QueryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return query_ && section < columns_
                   ? QString::fromStdString(query_->DisplayNameAt(static_cast<std::size_t>(section)))
                   : QVariant();
    // The row indicator: a mark beside the current row.
    return section == current_ ? QStringLiteral("\u25B6") : QString();
}

std::size_t QueryTableModel::MostRowsHeldSoFar() const {
    return query_ ? query_->MostRowsHeldSoFar() : 0;
}

bool QueryTableModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && loaded_ < Total();
}

void QueryTableModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid())
        return;
    // A query read as needed normally has nothing left to add, because Reload already counted all
    // its rows. For a local copy of 300 rows, the one call adds the last 44.
    const int more = std::min(kBatch, Total() - loaded_);
    if (more <= 0)
        return;
    beginInsertRows({}, loaded_, loaded_ + more - 1);
    loaded_ += more;
    endInsertRows();
}

} // namespace ui
