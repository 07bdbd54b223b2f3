#pragma once

#include "platform/report/pipeline.h"

// N rows of eight fields computed from the row number, so that the data itself takes no memory and the
// peak memory shows what the report and the PDF writer keep.
class GeneratedRows : public report::Pipeline {
public:
    static constexpr int kFields = 8;

    explicit GeneratedRows(int rows) : rows_(rows) {}

    void First() override {
        row_ = 0;
        eof_ = rows_ == 0;
    }
    void Next() override {
        if (row_ + 1 < rows_) {
            ++row_;
        } else {
            eof_ = true;
        }
    }
    void Prior() override {
        eof_ = false;
        row_ = row_ > 0 ? row_ - 1 : 0;
    }
    bool Eof() const override { return eof_; }
    bool HasField(const QString& name) const override { return FieldIndex(name) >= 0; }
    QVariant FieldValue(const QString& name) const override { return Value(row_, FieldIndex(name)); }

    static QString FieldName(int index);
    static int FieldIndex(const QString& name);
    // Fields 0 and 1 are text, the others amounts.
    static QVariant Value(int row, int field);

private:
    int rows_;
    int row_ = 0;
    bool eof_ = true;
};
