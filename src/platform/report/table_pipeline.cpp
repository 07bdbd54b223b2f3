/*
 * Moves a cursor over rows in memory and reads fields by column name. The end flag starts out true
 * and AddRow leaves it alone, so call First after loading.
 */
#include "table_pipeline.h"

namespace report {

TablePipeline::TablePipeline(QStringList columns) : columns_(std::move(columns)) {}

void TablePipeline::AddRow(std::vector<QVariant> values) {
    // Short rows gain invalid variants and long ones are cut, so an index from ColumnOf fits every
    // row.
    values.resize(static_cast<std::size_t>(columns_.size()));
    rows_.push_back(std::move(values));
}

void TablePipeline::First() {
    row_ = 0;
    eof_ = rows_.empty();
}

void TablePipeline::Next() {
    if (row_ + 1 < RowCount()) {
        ++row_;
    } else {
        // The cursor stays on the last row, which FieldValue can still read.
        eof_ = true;
    }
}

void TablePipeline::Prior() {
    eof_ = rows_.empty();
    if (row_ > 0) {
        --row_;
    }
}

int TablePipeline::ColumnOf(const QString& name) const {
    for (int i = 0; i < columns_.size(); ++i) {
        if (columns_[i].compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

QVariant TablePipeline::FieldValue(const QString& name) const {
    const int column = ColumnOf(name);
    if (column < 0 || rows_.empty()) {
        return {};
    }
    return rows_[static_cast<std::size_t>(row_)][static_cast<std::size_t>(column)];
}

} // namespace report
