#pragma once

#include <QStringList>
#include <vector>

#include "pipeline.h"

namespace report {

// Rows kept in memory; field names match without regard to case, as database fields do.
class TablePipeline : public Pipeline {
public:
    explicit TablePipeline(QStringList columns);

    void AddRow(std::vector<QVariant> values);
    int RowCount() const { return static_cast<int>(rows_.size()); }

    void First() override;
    int RowIndex() const override { return rows_.empty() ? -1 : row_; }
    void Next() override;
    void Prior() override;
    bool Eof() const override { return eof_; }
    bool HasField(const QString& name) const override { return ColumnOf(name) >= 0; }
    QVariant FieldValue(const QString& name) const override;

private:
    int ColumnOf(const QString& name) const;

    QStringList columns_;
    std::vector<std::vector<QVariant>> rows_;
    int row_ = 0;
    bool eof_ = true;
};

} // namespace report
