#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "connection.h"
#include "export.h"
#include "shared_snapshot.h"

namespace db {

// A statement as a worker runs it: its text and its parameter values (see Query::ParamValues), and its
// rank: the place of its result in the order the caller takes the results (statements whose results are
// taken together share a rank). A `serial` one is read without the engine's parallel workers when other
// connections read beside it (see Connection::ExecuteWithoutParallelWorkers).
struct StatementText {
    std::string text;
    std::vector<Value> values;
    std::size_t rank = 0;
    bool serial = false;
};

// Statements that need nothing from one another, read at the same time in one committed state: on a
// connection and on siblings of it in the same snapshot (see SharedSnapshot), each connection taking the
// next statement in order as soon as it is free. Every statement reads the same state, whichever
// connection runs it and whenever it starts. Where no sibling can be had (the server refuses more
// sessions, a writer holds the embedded engine's files, the caller's transaction is open), they run one
// after the other on the connection, each when it is first waited for, on the waiting thread.
//
// The rows are each statement's own, taken in the order the caller needs, and the outcome is that of
// running the statements one after the other in the order of their ranks. A statement that fails stops
// the statements of its rank and of later ranks (those under way are cancelled, the others never
// start), which that failure stands in for; earlier ranks go on. Every statement that did not succeed
// gives the failure of the earliest rank.
class CTBDB_EXPORT ConcurrentReads {
public:
    // Begins the snapshot and starts the statements; returns at once. `connections` counts the
    // connection itself. `running` hears each connection the statements will run on before any does,
    // for a stop to reach them (see Connection::Cancel); all of them stay open until this object goes.
    ConcurrentReads(Connection& connection, std::vector<StatementText> statements, std::size_t connections,
                    const std::function<void(Connection&)>& running = {});
    // Stops what has not started, cancels what runs, waits for every worker and ends the snapshot.
    ~ConcurrentReads();
    ConcurrentReads(const ConcurrentReads&) = delete;
    ConcurrentReads& operator=(const ConcurrentReads&) = delete;

    // Blocks until statement `i` is over, or a statement of its rank or an earlier one has failed. From
    // any thread; from one at a time where there is no sibling.
    void Wait(std::size_t i);
    // Statement `i`'s rows, or its error rethrown; waits for it first. Once per statement.
    ResultSet Take(std::size_t i);
    // The connections the statements run on, the first one included.
    std::size_t Connections() const { return 1 + siblings_.size(); }

    // As many connections as the machine has cores, and one more: a statement waiting for a lock or for
    // the server leaves its core to another.
    static std::size_t DefaultConnections();

private:
    struct Outcome {
        bool done = false;
        bool cancelled = false; // by the failure of another statement
        std::optional<ResultSet> rows;
        std::exception_ptr error;
    };
    // The failure of the earliest rank so far.
    struct Failure {
        std::exception_ptr error;
        std::size_t rank = 0;
    };
    bool FailedAtOrBefore(std::size_t rank) const { return failed_ && failed_->rank <= rank; }
    void Work(Connection& connection);
    // Runs the next statement on `connection`; false when none is left to run (or the object stops), or
    // the connection is unfit for more.
    bool RunNext(Connection& connection);
    // False when the statement failed on the connection.
    bool Run(std::size_t i, Connection& connection);

    Connection& connection_;
    std::vector<StatementText> statements_;
    std::unique_ptr<SharedSnapshot> snapshot_;
    std::vector<std::unique_ptr<Connection>> siblings_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Outcome> outcomes_;
    std::size_t next_ = 0;
    // Workers still taking statements.
    std::size_t working_ = 0;
    std::optional<Failure> failed_;
    bool stopping_ = false;
    // The statements under way and their connections, for a cancel.
    std::vector<std::pair<std::size_t, Connection*>> busy_;
    // Declared last: the workers stop before anything they use goes.
    std::vector<std::thread> workers_;
};

} // namespace db
