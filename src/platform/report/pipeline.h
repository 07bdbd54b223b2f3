#pragma once

#include <QString>
#include <QVariant>

namespace report {

// A forward-and-back cursor over rows, as the report reads its data. After Next on the last row Eof is
// true and the fields still read the last row (group footers and print-time rules rely on it). A null
// field reads as an invalid QVariant; date-times arrive as QDateTime.
class Pipeline {
public:
    virtual ~Pipeline() = default;

    virtual void First() = 0;
    virtual void Next() = 0;
    virtual void Prior() = 0;
    virtual bool Eof() const = 0;
    virtual bool HasField(const QString& name) const = 0;
    virtual QVariant FieldValue(const QString& name) const = 0;
    // The current row, counted from 0, for telling a reader where a printed value came from; -1 when
    // the pipeline cannot say.
    virtual int RowIndex() const { return -1; }

    // Null reads as 0 / empty text.
    double FieldAsFloat(const QString& name) const;
    QString FieldAsString(const QString& name) const;
};

} // namespace report
