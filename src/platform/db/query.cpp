/*
 * Runs a statement and presents its rows as a dataset with a current row, edge flags, fields and
 * an edit buffer. Rows come either from a complete result in memory or from a window asked for
 * them by index, and RowAt hides which of the two is in use. Both ways of opening end in Activate,
 * which registers the query with its database; closing or destroying the query undoes that. Edits
 * go to a buffer and, once posted, into rows held here; no update statement is sent.
 */
#include "query.h"

#include "database.h"
#include "error.h"
#include "row_window.h"
#include "session.h"
#include "sql_tokenizer.h"

namespace db {

const std::string& Field::FieldName() const {
    return query_->ColumnAt(index_).name;
}
const std::string& Field::DisplayName() const {
    return query_->DisplayNameAt(index_);
}
void Field::SetDisplayName(std::string name) {
    query_->SetDisplayNameAt(index_, std::move(name));
}
FieldType Field::DataType() const {
    return query_->ColumnAt(index_).type;
}
// The field stores no row, so the same Field gives a different value after the query moves.
const Value& Field::GetValue() const {
    return query_->ValueAt(index_);
}
void Field::SetValue(Value v) {
    query_->SetValueAt(index_, std::move(v));
}

Query::Query(std::string databaseName) : databaseName_(std::move(databaseName)) {}

Query::~Query() {
    // The window's cursor lives on the database's connection, which may close soon after.
    window_.reset();
    if (openOn_)
        openOn_->UnregisterDataSet(this);
}

// A database set directly wins over the alias. The alias is looked up again on each call and the
// result is not stored.
Database& Query::ResolveDatabase() {
    if (database_)
        return *database_;
    Database* d = Session::Default().FindDatabase(databaseName_);
    if (!d)
        throw Error("Database alias '" + databaseName_ + "' not found");
    return *d;
}

void Query::Open() {
    if (active_)
        return;
    ParseParams();
    Connection& connection = ResolveDatabase().GetConnection();
    if (reading_ == Reading::Whole)
        OpenWith(connection.Execute(Text(), OrderedValues()));
    else
        OpenWith(OpenWindow(connection));
}

std::unique_ptr<RowWindow> Query::OpenWindow(Connection& connection) {
    ParseParams();
    if (reading_ == Reading::AsNeededOnOwnConnection) {
        std::unique_ptr<Connection> own;
        try {
            own = connection.OpenSibling();
        } catch (const Error&) {
            // The server refused a second session, or the files are busy: the rows are read as a
            // lookup's are, through the database's own connection.
        }
        if (own) {
            auto window =
                std::make_unique<RowWindow>(*own, Text(), OrderedValues(), RowWindow::Snapshot::Own);
            // The window was built on a reference to the connection. Moving the unique_ptr hands
            // over ownership but leaves the Connection object where it is, so that reference stays
            // valid.
            window->KeepConnection(std::move(own));
            return window;
        }
    }
    return std::make_unique<RowWindow>(connection, Text(), OrderedValues());
}

void Query::OpenWith(std::unique_ptr<RowWindow> rows) {
    if (active_)
        return;
    // Resolved before any member changes, so that an unknown alias throws with the query's state
    // untouched.
    Database& database = ResolveDatabase();
    result_ = ResultSet{};
    window_ = std::move(rows);
    posted_.clear();
    Activate(database);
}

ResultSet Query::Aggregate(const std::string& selectList) {
    RequireActive();
    if (window_)
        return window_->Aggregate(selectList);
    // A result read whole is not summed up here: the statement runs again as a subquery, so the
    // answer reflects the database now and leaves out posted edits. The line break before the
    // closing parenthesis keeps a comment on the statement's last line from swallowing it.
    return ResolveDatabase().GetConnection().Execute(
        "select " + selectList + " from (\n" + Text() + "\n) ctb_rows", OrderedValues());
}

std::size_t Query::MostRowsHeldSoFar() const {
    if (window_)
        return window_->MostRowsHeldSoFar();
    return result_.rows.size();
}

std::vector<Value> Query::ParamValues() {
    ParseParams();
    return OrderedValues();
}

void Query::OpenWith(ResultSet result) {
    if (active_)
        return;
    Database& database = ResolveDatabase();
    window_.reset();
    posted_.clear();
    result_ = std::move(result);
    Activate(database);
}

// Expects window_ or result_ to be in place already, since the display names are taken from its
// columns. active_ must be set before First, which throws on a closed query, and AfterOpen comes
// last so that the handler finds the query on its first row.
void Query::Activate(Database& database) {
    displayNames_.clear();
    for (const Column& c : window_ ? window_->Columns() : result_.columns)
        displayNames_.push_back(c.name);
    openOn_ = &database;
    database.RegisterDataSet(this);
    active_ = true;
    editing_ = false;
    First();
    if (AfterOpen)
        AfterOpen(*this);
}

void Query::Close() {
    if (!active_)
        return;
    active_ = false;
    editing_ = false;
    result_ = ResultSet{};
    window_.reset();
    posted_.clear();
    row_ = 0;
    bof_ = eof_ = true;
    if (openOn_) {
        openOn_->UnregisterDataSet(this);
        openOn_ = nullptr;
    }
}

// Closes the dataset first, so its rows are gone even if the statement then fails.
std::int64_t Query::ExecSQL() {
    Close();
    ParseParams();
    Database& database = ResolveDatabase();
    return database.GetConnection().Execute(Text(), OrderedValues()).rowsAffected;
}

void Query::DetachFromDatabase() {
    Close();
    if (database_ == openOn_)
        database_ = nullptr;
    openOn_ = nullptr;
}

void Query::RequireActive() const {
    if (!active_)
        throw Error("Cannot perform this operation on a closed dataset");
}

// Returns null past the end. With a window, a posted row hides the window's row of the same index,
// so edits show without the window being changed.
const std::vector<Value>* Query::RowAt(std::size_t index) const {
    if (!window_)
        return index < result_.rows.size() ? &result_.rows[index] : nullptr;
    if (auto posted = posted_.find(index); posted != posted_.end())
        return &posted->second;
    return window_->Row(index);
}

std::vector<Value>* Query::EditableRowAt(std::size_t index) {
    if (!window_)
        return index < result_.rows.size() ? &result_.rows[index] : nullptr;
    const std::vector<Value>* row = RowAt(index);
    if (!row)
        return nullptr;
    // Copies the window's row only at its first post. A second post to row 7 finds the entry
    // already there and overwrites that copy.
    return &posted_.try_emplace(index, *row).first->second;
}

const std::vector<Column>& Query::Columns() const {
    return window_ ? window_->Columns() : result_.columns;
}

void Query::First() {
    RequireActive();
    row_ = 0;
    bof_ = true;
    eof_ = RowAt(0) == nullptr;
}

// Probes the following row before moving. With three rows, two calls go from row 0 to row 2; a
// third stays on row 2 and sets only eof_, so the last row's values remain readable.
void Query::Next() {
    RequireActive();
    if (RowAt(row_ + 1)) {
        ++row_;
        bof_ = false;
    } else {
        eof_ = true;
    }
}

void Query::Prior() {
    RequireActive();
    if (row_ > 0) {
        --row_;
        eof_ = false;
    } else {
        bof_ = true;
    }
}

void Query::Last() {
    RequireActive();
    std::size_t count = static_cast<std::size_t>(RecordCount());
    // The connection's own writes since the rows were opened may be in the count and not in the rows:
    // reading to where the count says the end is tells the end for sure.
    if (count > 0 && !RowAt(count - 1))
        count = static_cast<std::size_t>(RecordCount());
    // The test for zero matters because count is unsigned: 0 - 1 would wrap to a huge index.
    row_ = count == 0 ? 0 : count - 1;
    eof_ = true;
    bof_ = count == 0;
}

// Clears both edge flags, even when the index is that of the first or last row.
void Query::MoveTo(std::size_t index) {
    RequireActive();
    if (!RowAt(index))
        throw Error("Row index out of range");
    row_ = index;
    bof_ = eof_ = false;
}

void Query::ForEachRow(const std::function<void()>& atRow) {
    RequireActive();
    // The direct pass hands over the window's own rows, which would miss posted values and the
    // edit buffer, so it is taken only when there are neither.
    if (window_ && posted_.empty() && !editing_) {
        struct Forget {
            const std::vector<Value>*& row;
            ~Forget() { row = nullptr; }
        } forget{passRow_};
        // During the pass row_ stays put and ValueAt reads through passRow_, which Forget clears
        // even if atRow throws. ReadToTheEnd must return false before handing over any row,
        // because the loop below starts again from the first.
        std::size_t rows = 0;
        if (window_->ReadToTheEnd([&](const std::vector<Value>& row) {
                passRow_ = &row;
                atRow();
                ++rows;
            })) {
            // Leaves the position the plain loop would: three rows end on row 2 with bof_ false,
            // one row ends on row 0 with both flags set, and so does an empty result.
            row_ = rows > 0 ? rows - 1 : 0;
            bof_ = rows <= 1;
            eof_ = true;
            return;
        }
    }
    for (First(); !Eof(); Next())
        atRow();
}

bool Query::Eof() const {
    return !active_ || eof_;
}
bool Query::IsEmpty() const {
    return !active_ || RowAt(0) == nullptr;
}
std::int64_t Query::RecordCount() const {
    if (!active_)
        return 0;
    return static_cast<std::int64_t>(window_ ? window_->Count() : result_.rows.size());
}

std::size_t Query::FieldCount() const {
    return Columns().size();
}

Field Query::Fields(std::size_t index) {
    RequireActive();
    if (index >= Columns().size())
        throw Error("Field index out of range");
    return Field(*this, index);
}

// Case is ignored and the first match wins when two columns share a name. On a closed query there
// are no columns, so nothing is found.
std::optional<Field> Query::FindField(const std::string& name) {
    const std::vector<Column>& columns = Columns();
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (EqualsNoCase(columns[i].name, name))
            return Field(*this, i);
    return std::nullopt;
}

Field Query::FieldByName(const std::string& name) {
    RequireActive();
    if (auto f = FindField(name))
        return *f;
    throw Error("Field '" + name + "' not found");
}

const Column& Query::ColumnAt(std::size_t index) const {
    return Columns().at(index);
}

const Value& Query::CellAt(std::size_t row, std::size_t column) const {
    if (editing_ && row == row_)
        return editBuffer_.at(column);
    const std::vector<Value>* values = RowAt(row);
    if (!values)
        throw Error("Row index out of range");
    return values->at(column);
}

// The edit buffer comes first, then the row of a running ForEachRow pass, then the current row.
// The null is static because a reference to it is returned.
const Value& Query::ValueAt(std::size_t index) const {
    static const Value null;
    if (editing_)
        return editBuffer_.at(index);
    if (passRow_)
        return passRow_->at(index);
    const std::vector<Value>* values = active_ ? RowAt(row_) : nullptr;
    if (!values)
        return null; // an empty result reads as nulls, as the platform's fields do
    return values->at(index);
}

void Query::SetValueAt(std::size_t index, Value v) {
    if (!editing_)
        throw Error("Dataset not in edit or insert mode");
    editBuffer_.at(index) = std::move(v);
}

const std::string& Query::DisplayNameAt(std::size_t index) const {
    return displayNames_.at(index);
}
void Query::SetDisplayNameAt(std::size_t index, std::string name) {
    displayNames_.at(index) = std::move(name);
}

void Query::Edit() {
    RequireActive();
    const std::vector<Value>* values = RowAt(row_);
    if (!values)
        throw Error("Cannot modify an empty dataset");
    // Works on a copy, so Cancel only has to drop it. Calling Edit again before Post copies the
    // row afresh and loses the unposted changes.
    editBuffer_ = *values;
    editing_ = true;
}

void Query::Post() {
    if (!editing_)
        throw Error("Dataset not in edit or insert mode");
    *EditableRowAt(row_) = std::move(editBuffer_);
    // A moved-from vector has unspecified contents, so it is emptied explicitly.
    editBuffer_.clear();
    editing_ = false;
}

void Query::Cancel() {
    editBuffer_.clear();
    editing_ = false;
}

} // namespace db
