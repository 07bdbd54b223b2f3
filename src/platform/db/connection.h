#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "export.h"
#include "row_cursor.h"
#include "value.h"

namespace db {

enum class Engine { SQLite, PostgreSQL };

struct Column {
    std::string name;
    FieldType type = FieldType::Unknown;
};

struct ResultSet {
    std::vector<Column> columns;
    std::vector<std::vector<Value>> rows;
    std::int64_t rowsAffected = 0;
};

// One statement written in each engine's dialect, where the two differ.
struct Dialects {
    std::string server;   // PostgreSQL
    std::string embedded; // SQLite
};

// What SQL written above this layer allows for in the dialect an engine speaks, where the two differ.
struct SqlDialect {
    // An inline view (a SELECT in a FROM clause) must be named.
    bool namesInlineViews = false;
    // A number or a date compared as text (LIKE, Upper, Lower) must be cast to text first.
    bool castsForTextComparisons = false;
};
inline SqlDialect SqlDialectOf(Engine engine) {
    return engine == Engine::PostgreSQL ? SqlDialect{true, true} : SqlDialect{};
}

// One open connection of an engine. Statements arrive with named parameters (":name") already
// resolved to positions: `params[i]` is the value of the i-th distinct name in order of first
// appearance (see sql_tokenizer.h); the connection rewrites them into its own placeholders.
class CTBDB_EXPORT Connection {
public:
    Connection() = default;
    virtual ~Connection() = default;
    // A connection owns its engine's handle: a copy would close it twice.
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    virtual Engine engine() const = 0;
    // The text of `dialects` that this connection's engine speaks.
    const std::string& InOwnDialect(const Dialects& dialects) const {
        return engine() == Engine::PostgreSQL ? dialects.server : dialects.embedded;
    }
    SqlDialect Dialect() const { return SqlDialectOf(engine()); }
    virtual ResultSet Execute(const std::string& sql, const std::vector<Value>& params) = 0;
    // The same, each row handed to `take` as it comes (with the result's columns) instead of the whole
    // result at the end, on this thread. Should `take` throw, the rest of the result is read and dropped
    // (a cancel would end the open transaction the statement runs in) and its error comes out once the
    // statement is over.
    using RowTaker = std::function<void(const std::vector<Column>&, std::vector<Value>&&)>;
    virtual void ExecuteRowByRow(const std::string& sql, const std::vector<Value>& params,
                                 const RowTaker& take) {
        ResultSet result = Execute(sql, params);
        for (std::vector<Value>& row : result.rows)
            take(result.columns, std::move(row));
    }
    // The same, without the engine's parallel workers: for one of many statements read at once, which
    // keep every core busy between them. The server engine's setting changes for this statement alone,
    // inside the open transaction; the embedded engine reads every statement on one thread anyway.
    virtual ResultSet ExecuteWithoutParallelWorkers(const std::string& sql,
                                                    const std::vector<Value>& params) {
        return Execute(sql, params);
    }
    // Opens `sql` for reading forward as rows are asked for (see RowCursor). Inside an open transaction
    // the rows are those the transaction sees, its own changes included; outside one, the statement
    // reads as it would have run there and then. Either way the connection stays free for other
    // statements between two fetches.
    virtual std::unique_ptr<RowCursor> OpenCursor(const std::string& sql,
                                                  const std::vector<Value>& params) = 0;
    // Whether a small result costs less read by its plain statement than through a cursor (see
    // RowWindow): true where the engine plans a cursor's statement for its first rows only.
    virtual bool ReadsSmallResultsPlainly() const { return false; }

    // Begins a read-only transaction that sees one committed state for as long as it lasts.
    virtual void BeginSnapshotRead() = 0;
    // The same, and up to `siblings` further connections reading that very state where the engine can
    // have them (see SharedSnapshot); fewer when the server refuses more sessions. `began` says whether a
    // transaction is now open here; on an error none is.
    struct SharedRead {
        bool began = false;
        std::vector<std::unique_ptr<Connection>> siblings;
    };
    virtual SharedRead BeginSharedRead(std::size_t siblings = 1) = 0;
    // Runs the statements (without parameters) as one unit: all of them take effect, or none. Inside the
    // caller's transaction, that transaction goes on either way; outside one, the unit commits.
    virtual void RunAsOneUnit(const std::vector<std::string>& statements) = 0;

    // Replicas: servers that replay this one's log (see report_servers.h). An engine without them has
    // none; the other members then throw.
    virtual bool CanHaveReplicas() const { return false; }
    // The position in the log where the next record goes: every commit before now is behind it.
    virtual std::string ReplayPosition();
    // On a replica: whether it is still one (in recovery), and whether it has replayed `position`.
    struct ReplicaProgress {
        bool inRecovery = false;
        bool replayed = false;
    };
    virtual ReplicaProgress ReplicaProgressAt(const std::string& position);
    // A SERVER NAME text as a log may show it: where the server is, never a login.
    virtual std::string ServerNameForLog(const std::string& server) const;
    // Runs a script of several statements without parameters (schema creation).
    virtual void ExecuteScript(const std::string& sql) = 0;
    // The database user the connection logged in as.
    virtual std::string UserName() const = 0;
    // Appends rows to a table in bulk (loading generated or imported data). `table` ("name" or
    // "schema.name") and `columns` must be plain identifiers, checked with IsPlainIdentifier: they
    // become part of the statement text, so they must come from the program, never from user text.
    // Every row has one value per column. Runs inside the caller's transaction, if any. This
    // implementation sends multi-row parameterised inserts; an engine with a faster bulk path
    // overrides it.
    virtual void CopyRows(const std::string& table, const std::vector<std::string>& columns,
                          const std::vector<std::vector<Value>>& rows);
    // True while a transaction is open on the connection (its changes are not yet visible to others).
    virtual bool InTransaction() const = 0;
    // A second connection to the same database with the same login and the same current role, for
    // statements that may run at the same time as this connection's on another thread. Variables of
    // the database session (current company, language) are not carried: only statements that take
    // everything they need through parameters belong there. It sees what others see: nothing of this
    // connection's open transaction.
    virtual std::unique_ptr<Connection> OpenSibling() const = 0;
    // Up to `count` of them, opened at the same time; fewer when the server refuses more sessions (none
    // is an error). Meant for one thread: it uses this connection to learn its role.
    virtual std::vector<std::unique_ptr<Connection>> OpenSiblings(std::size_t count) const;
    // The same on another server of the same database (`server` in the SERVER NAME form): a replica
    // of this one. The embedded engine has none, and throws.
    virtual std::unique_ptr<Connection> OpenSiblingOn(const std::string& server) const;
    // Asks the engine to stop the statement this connection is running; the statement then fails with
    // the engine's error. Meant for another thread than the one running the statement (that one is
    // busy) and safe from any, as long as the connection exists. A statement that starts afterwards runs
    // normally, and nothing happens when none runs, so a caller who cannot know whether its request came
    // in time may repeat it.
    virtual void Cancel() = 0;

    // How many statements this connection refused because another thread had one running on it (see
    // InUse below). Zero in a sound program; tests read it.
    std::uint64_t SecondUsersRefused() const { return refused_.load(); }

    // Hears, on the thread running a statement, how many rows of its result have been read so far, every
    // kRowsPerFetchReport rows. For progress, and
    // for tests that must act at a known point of a long fetch. Set it while no statement runs.
    static constexpr std::uint64_t kRowsPerFetchReport = 1000;
    void SetFetchObserver(std::function<void(std::uint64_t rowsRead)> observer) {
        fetchObserver_ = std::move(observer);
    }

protected:
    void RowsRead(std::uint64_t rows) const {
        if (fetchObserver_ && rows % kRowsPerFetchReport == 0)
            fetchObserver_(rows);
    }

    // Held by an engine for the length of each statement. A connection serves one thread at a time: a
    // statement that another thread starts meanwhile (a window's handler while a worker runs the report
    // on the same connection, say) is refused with a db::Error instead of reaching the engine's handle
    // from two threads. The same thread may nest statements (a routine that runs another).
    class CTBDB_EXPORT InUse {
    public:
        explicit InUse(const Connection& connection);
        ~InUse();
        InUse(const InUse&) = delete;
        InUse& operator=(const InUse&) = delete;

    private:
        const Connection& connection_;
    };

private:
    std::function<void(std::uint64_t)> fetchObserver_;
    mutable std::mutex useMutex_;
    mutable std::thread::id user_;
    mutable int depth_ = 0;
    mutable std::atomic<std::uint64_t> refused_{0};
};

// True for a name of lower-case ASCII letters, digits and underscores not starting with a digit, or
// two such names joined by one dot (schema and table). Such a name needs no quoting on either engine.
CTBDB_EXPORT bool IsPlainIdentifier(const std::string& name, bool allowSchema = false);
// Throws db::Error unless the table and every column are plain identifiers and the rows fit the
// columns; shared by every CopyRows implementation.
CTBDB_EXPORT void CheckCopyArguments(const std::string& table, const std::vector<std::string>& columns,
                                     const std::vector<std::vector<Value>>& rows);

// How a connection is described. `server` is the SERVER NAME parameter:
//   "sqlite:<folder>"          an ERP database kept as SQLite files in <folder> (main.db, plus one
//                              attached file per schema: orbis.db, orbis_fis.db, ...)
//   "postgresql:<conninfo>"    a PostgreSQL server, <conninfo> in libpq's "key=value" form without
//                              user or password (e.g. "host=/run/postgresql port=5432 dbname=erp")
// User name and password travel separately and are never put into any text the layer shows or logs.
struct ConnectionSettings {
    std::string server;
    std::string userName;
    std::string password;
};

// Whether a SERVER NAME text names a password ("postgresql:" with libpq's "password = x" in any case, a
// URI's "user:secret@" or "?password="): the password travels only in its own setting, so such a text is
// refused wherever it is given.
CTBDB_EXPORT bool ServerNamesAPassword(const std::string& server);

// `stop`, when given, may be set from another thread while the connection opens: the opening then gives up
// waiting (for the server's answer, or for another program's lock on the files) and throws db::Error.
CTBDB_EXPORT std::unique_ptr<Connection> OpenConnection(const ConnectionSettings& settings,
                                                        const std::atomic<bool>* stop = nullptr);

// How long a statement waits for a lock that another session or program holds before it fails with the
// engine's own lock error: the installation's setting CTB_LOCK_TIMEOUT, in seconds (a fraction allowed),
// 10 when it is not set. Each connection reads it as it opens. A value that is not a number of seconds
// greater than zero is refused with a db::Error rather than quietly replaced.
CTBDB_EXPORT std::chrono::milliseconds LockTimeout();

} // namespace db
