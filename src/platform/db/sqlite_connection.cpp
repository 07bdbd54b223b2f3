#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "connection.h"
#include "engine_parts.h"
#include "error.h"
#include "sql_tokenizer.h"
#include "sqlite_cancellable_vfs.h"
#include "sqlite_extensions.h"

namespace db {

namespace {

std::mutex& InitializerMutex() {
    static std::mutex m;
    return m;
}

std::map<std::string, SqliteInitializer>& Initializers() {
    static std::map<std::string, SqliteInitializer> list;
    return list;
}

// Declared column types decide the field type, as a server's column types would.
FieldType TypeFromDeclaration(const char* declared) {
    if (!declared)
        return FieldType::Unknown;
    std::string d = ToLowerAscii(declared);
    auto has = [&](const char* s) { return d.find(s) != std::string::npos; };
    if (has("date") || has("time"))
        return FieldType::DateTime;
    if (has("int"))
        return FieldType::Integer;
    if (has("char") || has("text") || has("clob"))
        return FieldType::String;
    if (has("blob") || has("bytea"))
        return FieldType::Blob;
    return FieldType::Float;
}

FieldType TypeFromStorage(int storage) {
    switch (storage) {
    case SQLITE_INTEGER:
        return FieldType::Integer;
    case SQLITE_FLOAT:
        return FieldType::Float;
    case SQLITE_TEXT:
        return FieldType::String;
    case SQLITE_BLOB:
        return FieldType::Blob;
    default:
        return FieldType::Unknown;
    }
}

Value ReadColumn(sqlite3_stmt* stmt, int i, FieldType type) {
    int storage = sqlite3_column_type(stmt, i);
    if (storage == SQLITE_NULL)
        return Value();
    switch (type) {
    case FieldType::DateTime:
        if (storage == SQLITE_TEXT) {
            std::string text(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)));
            return Value(DateTimeFromIso(text));
        }
        return Value(DateTime{sqlite3_column_double(stmt, i)});
    case FieldType::Float:
        if (storage == SQLITE_TEXT || storage == SQLITE_BLOB)
            break;
        return Value(sqlite3_column_double(stmt, i));
    case FieldType::Integer:
        if (storage == SQLITE_INTEGER)
            return Value(static_cast<std::int64_t>(sqlite3_column_int64(stmt, i)));
        if (storage == SQLITE_FLOAT)
            return Value(sqlite3_column_double(stmt, i));
        break;
    default:
        break;
    }
    switch (storage) {
    case SQLITE_INTEGER:
        return Value(static_cast<std::int64_t>(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return Value(sqlite3_column_double(stmt, i));
    case SQLITE_BLOB: {
        auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, i));
        return Value(Bytes(p, p + sqlite3_column_bytes(stmt, i)));
    }
    default:
        return Value(std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                 static_cast<std::size_t>(sqlite3_column_bytes(stmt, i))));
    }
}

class Statement {
public:
    Statement(sqlite3* db, const std::string& sql) : db_(db) {
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt_, &tail) != SQLITE_OK)
            throw Error(sqlite3_errmsg(db));
        if (!stmt_)
            throw Error("Empty SQL statement");
        for (; tail && *tail; ++tail)
            if (!std::isspace(static_cast<unsigned char>(*tail)) && *tail != ';')
                throw Error("Only one SQL statement may be executed at a time");
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return stmt_; }
    [[noreturn]] void Fail() const { throw Error(sqlite3_errmsg(db_)); }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

void Bind(const Statement& s, int index, const Value& v) {
    sqlite3_stmt* stmt = s.get();
    int rc = SQLITE_OK;
    switch (v.data().index()) {
    case 0:
        rc = sqlite3_bind_null(stmt, index);
        break;
    case 1:
        rc = sqlite3_bind_int64(stmt, index, std::get<std::int64_t>(v.data()));
        break;
    case 2:
        rc = sqlite3_bind_double(stmt, index, std::get<double>(v.data()));
        break;
    case 3: {
        const std::string& t = std::get<std::string>(v.data());
        rc = sqlite3_bind_text64(stmt, index, t.data(), t.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
    }
    case 4:
        rc = sqlite3_bind_double(stmt, index, std::get<DateTime>(v.data()).days);
        break;
    case 5: {
        const Bytes& b = std::get<Bytes>(v.data());
        // An empty vector has no data pointer, which SQLite would bind as null.
        rc = b.empty() ? sqlite3_bind_zeroblob(stmt, index, 0)
                       : sqlite3_bind_blob64(stmt, index, b.data(), b.size(), SQLITE_TRANSIENT);
        break;
    }
    }
    if (rc != SQLITE_OK)
        s.Fail();
}

class SqliteConnection final : public Connection {
public:
    // A connection that need not be (a second one, see OpenSibling) does not wait for another program's
    // lock while it opens (attaching a schema reads it): it fails at once and the caller goes without.
    //
    // `stop`, when given, ends a wait of the opening itself as soon as the opener sets it from another
    // thread (the one whose user clicked "Cancelar").
    explicit SqliteConnection(const ConnectionSettings& settings, bool waitWhileOpening = true,
                              const std::atomic<bool>* stop = nullptr)
        : settings_(settings), lockTimeout_(LockTimeout()), giveUpWhenBusy_(!waitWhileOpening) {
        std::optional<CancellableWait> opening;
        if (stop)
            opening.emplace(*stop);
        std::filesystem::path folder = settings.server.substr(std::string("sqlite:").size());
        if (folder.empty() || !std::filesystem::is_directory(folder))
            throw Error("Database folder '" + folder.string() + "' does not exist");
        std::string main = (folder / "main.db").string();
        // Opening never creates a database: a folder without one is a wrong setting, not a new ERP.
        if (!std::filesystem::is_regular_file(folder / "main.db"))
            throw Error("No ERP database found in folder '" + folder.string() + "' (main.db is missing)");
        // The engine takes an empty file for a new database and would write one into it: a file the user
        // named as the ERP's is never written to as anything else.
        std::error_code sizeError;
        if (std::filesystem::file_size(folder / "main.db", sizeError) == 0 && !sizeError)
            throw Error("No ERP database found in folder '" + folder.string() + "' (main.db is empty)");
        if (sqlite3_open_v2(main.c_str(), &db_, SQLITE_OPEN_READWRITE, CancellableVfsName()) != SQLITE_OK) {
            std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw Error(message);
        }
        try {
            sqlite3_extended_result_codes(db_, 1);
            // A double-quoted name is always a name, never a string literal when no column has it: a
            // misspelt or empty column name is an error, as on the server engine.
            sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
            // Waits for another program's lock as long as the server engine waits for another session's
            // (the one lock timeout), but gives up at once when the statement is cancelled: SQLite's own
            // busy wait cannot be interrupted.
            sqlite3_busy_handler(db_, &SqliteConnection::WaitWhileBusy, this);
            // sqlite3_interrupt is lost when it comes while a statement is being prepared; this check
            // between the virtual machine's steps is not.
            sqlite3_progress_handler(db_, 1000, &SqliteConnection::StopWhenCancelled, this);
            // LIKE compares with case, as the server engine's does.
            ExecuteScript("PRAGMA case_sensitive_like = ON; PRAGMA journal_mode = WAL;");
            // Only plain names become schema names, so a file name can never change the ATTACH statement.
            std::vector<std::filesystem::path> schemas;
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                if (entry.path().extension() == ".db" && entry.path().filename() != "main.db" &&
                    IsPlainIdentifier(entry.path().stem().string()))
                    schemas.push_back(entry.path());
            std::sort(schemas.begin(), schemas.end());
            for (const auto& file : schemas)
                Execute("ATTACH DATABASE :file AS \"" + file.stem().string() + "\"", {Value(file.string())});
            state_.userName = settings.userName;
            std::map<std::string, SqliteInitializer> initializers;
            {
                std::lock_guard lock(InitializerMutex());
                initializers = Initializers();
            }
            for (auto& [name, init] : initializers)
                init(db_, state_, settings);
            giveUpWhenBusy_ = false;
        } catch (...) {
            sqlite3_close_v2(db_);
            throw;
        }
    }

    ~SqliteConnection() override { sqlite3_close_v2(db_); }

    Engine engine() const override { return Engine::SQLite; }

    void BeginSnapshotRead() override { SqliteBeginSnapshotRead(*this); }
    SharedRead BeginSharedRead(std::size_t siblings) override {
        return SqliteBeginSharedRead(*this, siblings);
    }
    void RunAsOneUnit(const std::vector<std::string>& statements) override {
        SqliteRunAsOneUnit(*this, statements);
    }
    std::string UserName() const override { return state_.userName; }

    void ExecuteScript(const std::string& sql) override {
        InUse use(*this);
        cancelling_ = false;
        CancellableWait wait(cancelling_);
        char* message = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            std::string text = message ? message : sqlite3_errmsg(db_);
            sqlite3_free(message);
            throw Error(text);
        }
    }

    ResultSet Execute(const std::string& sql, const std::vector<Value>& params) override {
        InUse use(*this);
        cancelling_ = false;
        CancellableWait wait(cancelling_);
        ParsedStatement parsed = ParseStatement(sql);
        std::string text = parsed.Rewrite([](std::size_t i) { return "?" + std::to_string(i + 1); });
        Statement s(db_, text);
        for (std::size_t i = 0; i < parsed.names.size(); ++i)
            Bind(s, static_cast<int>(i + 1), i < params.size() ? params[i] : Value());

        ResultSet result;
        sqlite3_stmt* stmt = s.get();
        int columns = sqlite3_column_count(stmt);
        for (int i = 0; i < columns; ++i)
            result.columns.push_back(
                {sqlite3_column_name(stmt, i), TypeFromDeclaration(sqlite3_column_decltype(stmt, i))});
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            std::vector<Value> row;
            row.reserve(static_cast<std::size_t>(columns));
            for (int i = 0; i < columns; ++i) {
                Column& c = result.columns[static_cast<std::size_t>(i)];
                if (c.type == FieldType::Unknown)
                    c.type = TypeFromStorage(sqlite3_column_type(stmt, i));
                row.push_back(ReadColumn(stmt, i, c.type));
            }
            result.rows.push_back(std::move(row));
            RowsRead(result.rows.size());
        }
        if (rc != SQLITE_DONE)
            s.Fail();
        // A column of an expression is typed by its values; make every row agree with that type.
        for (std::size_t i = 0; i < result.columns.size(); ++i)
            if (result.columns[i].type == FieldType::Integer)
                for (auto& row : result.rows)
                    if (std::holds_alternative<double>(row[i].data())) {
                        result.columns[i].type = FieldType::Float;
                        break;
                    }
        if (columns == 0)
            result.rowsAffected = sqlite3_changes64(db_);
        return result;
    }

    std::unique_ptr<RowCursor> OpenCursor(const std::string& sql, const std::vector<Value>& params) override {
        return std::make_unique<Cursor>(*this, sql, params);
    }

    // One prepared single-row insert stepped per row: no statement text to build or parse per row.
    void CopyRows(const std::string& table, const std::vector<std::string>& columns,
                  const std::vector<std::vector<Value>>& rows) override {
        CheckCopyArguments(table, columns, rows);
        cancelling_ = false;
        CancellableWait wait(cancelling_);
        std::string sql = "insert into " + table + " (";
        for (std::size_t i = 0; i < columns.size(); ++i)
            sql += (i ? ", " : "") + columns[i];
        sql += ") values (";
        for (std::size_t i = 0; i < columns.size(); ++i)
            sql += (i ? ", ?" : "?") + std::to_string(i + 1);
        sql += ")";
        Statement s(db_, sql);
        for (const auto& row : rows) {
            for (std::size_t i = 0; i < row.size(); ++i)
                Bind(s, static_cast<int>(i + 1), row[i]);
            if (sqlite3_step(s.get()) != SQLITE_DONE)
                s.Fail();
            sqlite3_reset(s.get());
        }
    }

    bool InTransaction() const override { return sqlite3_get_autocommit(db_) == 0; }

    // The same files through the same initializers, which check the login again; of the session
    // variables only the role goes along.
    std::unique_ptr<Connection> OpenSibling() const override {
        auto sibling = std::make_unique<SqliteConnection>(settings_, false);
        if (auto role = state_.variables.find(kSqliteRoleVariable); role != state_.variables.end())
            sibling->state_.variables[role->first] = role->second;
        return sibling;
    }

    // Opening touches nothing of this connection but its settings and role, so the siblings open at once.
    std::vector<std::unique_ptr<Connection>> OpenSiblings(std::size_t count) const override {
        return OpenInParallel(count, [this] { return OpenSibling(); });
    }

    void Cancel() override {
        cancelling_ = true;
        sqlite3_interrupt(db_);
    }

private:
    // A statement stepped as rows are asked for. While it has rows left it keeps the connection's read
    // transaction open; at the end of its result it is reset, so that it holds nothing once read through.
    class Cursor final : public RowCursor {
    public:
        Cursor(SqliteConnection& connection, const std::string& sql, const std::vector<Value>& params)
            : connection_(connection), statement_(Prepare(connection, sql, params)) {
            sqlite3_stmt* stmt = statement_->get();
            for (int i = 0; i < sqlite3_column_count(stmt); ++i)
                columns_.push_back(
                    {sqlite3_column_name(stmt, i), TypeFromDeclaration(sqlite3_column_decltype(stmt, i))});
        }

        const std::vector<Column>& Columns() const override { return columns_; }

        std::vector<std::vector<Value>> Fetch(std::size_t count) override {
            InUse use(connection_);
            connection_.cancelling_ = false;
            CancellableWait wait(connection_.cancelling_);
            std::vector<std::vector<Value>> rows;
            sqlite3_stmt* stmt = statement_->get();
            while (!done_ && rows.size() < count && Step()) {
                std::vector<Value> row;
                row.reserve(columns_.size());
                for (std::size_t i = 0; i < columns_.size(); ++i) {
                    Column& c = columns_[i];
                    const int at = static_cast<int>(i);
                    if (c.type == FieldType::Unknown)
                        c.type = TypeFromStorage(sqlite3_column_type(stmt, at));
                    row.push_back(ReadColumn(stmt, at, c.type));
                    // A column of an expression is typed by its values: one real among integers makes it
                    // real.
                    if (c.type == FieldType::Integer && std::holds_alternative<double>(row.back().data()))
                        c.type = FieldType::Float;
                }
                rows.push_back(std::move(row));
            }
            return rows;
        }

        void Seek(std::size_t position) override {
            InUse use(connection_);
            connection_.cancelling_ = false;
            CancellableWait wait(connection_.cancelling_);
            if (done_ || position < position_) {
                sqlite3_reset(statement_->get());
                position_ = 0;
                done_ = false;
            }
            while (!done_ && position_ < position && Step()) {
            }
        }

    private:
        static std::unique_ptr<Statement> Prepare(SqliteConnection& connection, const std::string& sql,
                                                  const std::vector<Value>& params) {
            InUse use(connection);
            CancellableWait wait(connection.cancelling_);
            ParsedStatement parsed = ParseStatement(sql);
            auto statement = std::make_unique<Statement>(
                connection.db_, parsed.Rewrite([](std::size_t i) { return "?" + std::to_string(i + 1); }));
            for (std::size_t i = 0; i < parsed.names.size(); ++i)
                Bind(*statement, static_cast<int>(i + 1), i < params.size() ? params[i] : Value());
            return statement;
        }

        // One row further; false at the end of the result.
        bool Step() {
            const int rc = sqlite3_step(statement_->get());
            if (rc == SQLITE_ROW) {
                ++position_;
                return true;
            }
            done_ = true;
            const std::string failure = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(connection_.db_);
            sqlite3_reset(statement_->get());
            if (rc != SQLITE_DONE)
                throw Error(failure);
            return false;
        }

        SqliteConnection& connection_;
        std::unique_ptr<Statement> statement_;
        std::vector<Column> columns_;
        // Rows stepped over since the statement last started.
        std::size_t position_ = 0;
        bool done_ = false;
    };

    static int WaitWhileBusy(void* self, int attempt) {
        auto* c = static_cast<SqliteConnection*>(self);
        const auto now = std::chrono::steady_clock::now();
        if (attempt == 0) {
            c->busySince_ = now;
            CountLockWaitBegun();
        }
        if (c->cancelling_ || CancellableWait::Cancelled() || c->giveUpWhenBusy_ ||
            now - c->busySince_ >= c->lockTimeout_)
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(attempt + 1, 10)));
        return 1;
    }

    static int StopWhenCancelled(void* self) {
        return static_cast<SqliteConnection*>(self)->cancelling_ || CancellableWait::Cancelled() ? 1 : 0;
    }

    ConnectionSettings settings_;
    // How long a statement waits for another connection's lock before it fails with "database is locked".
    const std::chrono::milliseconds lockTimeout_;
    sqlite3* db_ = nullptr;
    SqliteSessionState state_;
    // Set by Cancel from another thread; cleared by the thread that starts the next statement.
    std::atomic<bool> cancelling_{false};
    // Only the thread running the statement reads and writes these.
    std::chrono::steady_clock::time_point busySince_;
    bool giveUpWhenBusy_ = false;
};

} // namespace

void AddSqliteInitializer(const std::string& name, SqliteInitializer initializer) {
    std::lock_guard lock(InitializerMutex());
    Initializers()[name] = std::move(initializer);
}

std::unique_ptr<Connection> OpenSqliteConnection(const ConnectionSettings& settings,
                                                 const std::atomic<bool>* stop) {
    return std::make_unique<SqliteConnection>(settings, true, stop);
}

} // namespace db
