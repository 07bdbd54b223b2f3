#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "connection.h"
#include "export.h"
#include "value.h"

namespace db {

class Database;
class Query;
class RowWindow;

// A named parameter of a statement; one value serves every occurrence of the name.
class CTBDB_EXPORT Param {
public:
    explicit Param(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }
    void SetAsFloat(double v) { value_ = Value(v); }
    void SetAsInteger(std::int64_t v) { value_ = Value(v); }
    void SetAsDateTime(DateTime v) { value_ = Value(v); }
    void SetAsString(std::string v) { value_ = Value(std::move(v)); }
    void SetAsBytes(Bytes v) { value_ = Value(std::move(v)); }
    void Clear() { value_ = Value(); }
    void SetValue(Value v) { value_ = std::move(v); }
    const Value& GetValue() const { return value_; }
    bool IsNull() const { return value_.IsNull(); }

private:
    std::string name_;
    Value value_;
};

// A column of the current row.
class CTBDB_EXPORT Field {
public:
    Field(Query& query, std::size_t index) : query_(&query), index_(index) {}
    const std::string& FieldName() const;
    // The name shown in grids and headings; the column name unless someone set another.
    const std::string& DisplayName() const;
    void SetDisplayName(std::string name);
    FieldType DataType() const;
    bool IsNull() const { return GetValue().IsNull(); }
    double AsFloat() const { return GetValue().AsFloat(); }
    std::int64_t AsInteger() const { return GetValue().AsInteger(); }
    std::string AsString() const { return GetValue().AsString(); }
    DateTime AsDateTime() const { return GetValue().AsDateTime(); }
    Bytes AsBytes() const { return GetValue().AsBytes(); }
    const Value& GetValue() const;
    // Cached updates: only between Query::Edit and Query::Post.
    void SetValue(Value v);
    void SetAsFloat(double v) { SetValue(Value(v)); }
    void SetAsString(std::string v) { SetValue(Value(std::move(v))); }
    void Clear() { SetValue(Value()); }

private:
    Query* query_;
    std::size_t index_;
};

// A statement on a database component reached through its alias. SQL is kept as lines (callers may
// splice lines at marker comments). The open result is a local copy of all rows, or, for a grid or an
// export over a result of any size, the rows read as they are asked for (see Reading); cached updates
// edit fields of it without writing back.
class CTBDB_EXPORT Query {
public:
    enum class Reading {
        // Every row is read as the query opens: the report's own statements.
        Whole,
        // Rows are read as they are asked for, at most a bounded number held (see RowWindow), through
        // the database's connection: a lookup may read what its caller's open transaction wrote.
        AsNeeded,
        // The same on a connection of the query's own, in one read-only snapshot, so that the
        // database's connection stays free while the query is open. Falls back to the database's
        // connection when no second one can be opened.
        AsNeededOnOwnConnection,
    };

    explicit Query(std::string databaseName = {});
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    void SetDatabaseName(std::string alias) { databaseName_ = std::move(alias); }
    const std::string& DatabaseName() const { return databaseName_; }
    // Binds to a component directly instead of through the alias.
    void SetDatabase(Database* database) { database_ = database; }

    // The statement lines. Changing them closes the query and resets the parameters.
    const std::vector<std::string>& SQL() const { return sql_; }
    void SetSQL(std::vector<std::string> lines);
    void SetSQL(const std::string& text);
    void AddSQL(std::string line);
    void ClearSQL();
    std::string Text() const;

    // Parameters, in order of first appearance; names match without regard to case.
    std::vector<Param>& Params();
    Param& ParamByName(const std::string& name);
    Param* FindParam(const std::string& name);

    void SetReading(Reading reading) { reading_ = reading; }
    Reading GetReading() const { return reading_; }

    void Open();
    // Opens a window on the statement as it stands, for this query's reading, without opening the
    // query: for a caller that does the reading's first work on another thread and then hands the
    // window over to OpenWith. `connection` is the one to read on (or whose sibling to open).
    std::unique_ptr<RowWindow> OpenWindow(Connection& connection);
    // Opens on a window opened by OpenWindow.
    void OpenWith(std::unique_ptr<RowWindow> rows);
    // Runs "select <selectList> from (<this statement>)" with the parameters' values where the rows are
    // read (in the same snapshot when the query has a connection of its own): totals and counts without
    // every row in the process. The query must be open.
    ResultSet Aggregate(const std::string& selectList);
    // The most rows the open query has held at one time (all of them when it reads the whole result).
    std::size_t MostRowsHeldSoFar() const;
    // Opens on rows already fetched by running Text() with ParamValues() on another connection of the
    // same database (at the same time as other work, say); from then on the query is open as if Open
    // had run them.
    void OpenWith(ResultSet result);
    // The parameters' values in the order the connections take them (see Connection::Execute).
    std::vector<Value> ParamValues();
    void Close();
    // Runs a statement that returns no rows; returns the number of rows it changed.
    std::int64_t ExecSQL();
    bool Active() const { return active_; }

    // Navigation over the local rows.
    void First();
    void Next();
    void Prior();
    void Last();
    bool Eof() const;
    bool Bof() const { return bof_; }
    bool IsEmpty() const;
    std::int64_t RecordCount() const;
    std::int64_t RecNo() const { return static_cast<std::int64_t>(row_) + 1; }
    // Moves to a row by 0-based index.
    void MoveTo(std::size_t index);
    // Goes once through every row, in order, `atRow` called with each as the current row (its fields
    // read as usual; it neither moves the query nor uses its connection), for an export: a query reading
    // as needed reads them by its plain statement where the engine plans its cursors for their first
    // rows (see RowWindow::ReadToTheEnd), unless rows were edited here. The query is left where going row
    // by row leaves it: on its last row, at its end.
    void ForEachRow(const std::function<void()>& atRow);

    std::size_t FieldCount() const;
    Field Fields(std::size_t index);
    Field FieldByName(const std::string& name);
    std::optional<Field> FindField(const std::string& name);

    // Cached updates on the current row.
    void Edit();
    void Post();
    void Cancel();
    bool Editing() const { return editing_; }

    std::function<void(Query&)> AfterOpen;

    // For Field.
    const Column& ColumnAt(std::size_t index) const;
    const Value& ValueAt(std::size_t index) const;
    // A column of any row of the local copy, without moving to it (grids read rows as they paint).
    const Value& CellAt(std::size_t row, std::size_t column) const;
    void SetValueAt(std::size_t index, Value v);
    const std::string& DisplayNameAt(std::size_t index) const;
    void SetDisplayNameAt(std::size_t index, std::string name);

    // Used by Database::CloseDataSets when the component goes away before the query.
    void DetachFromDatabase();

private:
    Database& ResolveDatabase();
    void Activate(Database& database);
    // Row `index` of the result (posted edits included), or null past its end.
    const std::vector<Value>* RowAt(std::size_t index) const;
    std::vector<Value>* EditableRowAt(std::size_t index);
    const std::vector<Column>& Columns() const;
    void ParseParams();
    std::vector<Value> OrderedValues() const;
    void RequireActive() const;

    std::string databaseName_;
    Database* database_ = nullptr;
    Database* openOn_ = nullptr;
    std::vector<std::string> sql_;
    bool paramsParsed_ = false;
    std::vector<Param> params_;
    Reading reading_ = Reading::Whole;
    ResultSet result_;
    // The rows read as needed, and the edits posted on them (a window may read a row again).
    std::unique_ptr<RowWindow> window_;
    std::map<std::size_t, std::vector<Value>> posted_;
    std::vector<std::string> displayNames_;
    std::size_t row_ = 0;
    // The current row while ForEachRow reads the rows itself (see RowWindow::ReadToTheEnd).
    const std::vector<Value>* passRow_ = nullptr;
    bool active_ = false;
    bool bof_ = true;
    bool eof_ = true;
    bool editing_ = false;
    std::vector<Value> editBuffer_;
};

} // namespace db
