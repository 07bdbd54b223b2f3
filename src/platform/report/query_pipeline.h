/*
 * Adapts a database query to the cursor the report reads. Moves go straight to the query and no
 * row is kept here, so the position is shared with whoever else moves that query. Values are
 * converted at each read by ToVariant, according to the type they hold.
 */
#pragma once

// The report's view of an open database query. Header only: whoever uses it links the database layer.

#include <QDateTime>
#include <QVariant>
#include <variant>

#include "pipeline.h"
#include "platform/db/query.h"
#include "platform/format/date_time_format.h"

namespace report {

class QueryPipeline : public Pipeline {
public:
    // The query stays the caller's; the pipeline never opens or closes it.
    explicit QueryPipeline(db::Query& query) : query_(query) {}

    void First() override { query_.First(); }
    void Next() override { query_.Next(); }
    void Prior() override { query_.Prior(); }
    bool Eof() const override { return query_.Eof(); }
    bool HasField(const QString& name) const override {
        return query_.FindField(name.toStdString()).has_value();
    }
    // RecNo counts from 1, so record 1 is row 0; an empty query has no current row.
    int RowIndex() const override { return query_.IsEmpty() ? -1 : static_cast<int>(query_.RecNo()) - 1; }
    QVariant FieldValue(const QString& name) const override {
        const auto field = query_.FindField(name.toStdString());
        // An unknown field reads just like a null one; only HasField tells them apart.
        return field ? ToVariant(field->GetValue()) : QVariant();
    }

    static QVariant ToVariant(const db::Value& value) {
        // The branch is chosen at compile time for each alternative of the value.
        return std::visit(
            [](const auto& v) -> QVariant {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::monostate>) {
                    // The invalid variant is how a null travels; FieldAsFloat and FieldAsString
                    // turn it into 0 and empty text.
                    return {};
                } else if constexpr (std::is_same_v<T, std::int64_t>) {
                    return QVariant::fromValue<qlonglong>(v);
                } else if constexpr (std::is_same_v<T, double>) {
                    return v;
                } else if constexpr (std::is_same_v<T, std::string>) {
                    return QString::fromStdString(v);
                } else if constexpr (std::is_same_v<T, db::DateTime>) {
                    return format::DateTimeToQDateTime(v.days);
                } else {
                    // The last branch takes whatever type is left and needs data() and size() from
                    // it; QByteArray copies the bytes, so the result does not depend on the
                    // value's lifetime.
                    return QByteArray(reinterpret_cast<const char*>(v.data()),
                                      static_cast<qsizetype>(v.size()));
                }
            },
            value.data());
    }

private:
    db::Query& query_;
};

} // namespace report
