#include "concurrent_reads.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "error.h"

namespace db {

std::size_t ConcurrentReads::DefaultConnections() {
    return std::max(1u, std::thread::hardware_concurrency()) + 1;
}

ConcurrentReads::ConcurrentReads(Connection& connection, std::vector<StatementText> statements,
                                 std::size_t connections, const std::function<void(Connection&)>& running)
    : connection_(connection), statements_(std::move(statements)), outcomes_(statements_.size()) {
    // No more siblings than statements can keep busy.
    const std::size_t wanted = std::min(std::max<std::size_t>(connections, 1), statements_.size());
    snapshot_ = std::make_unique<SharedSnapshot>(connection_, wanted > 0 ? wanted - 1 : 0);
    siblings_ = snapshot_->TakeSiblings();
    if (running) {
        running(connection_);
        for (const std::unique_ptr<Connection>& sibling : siblings_)
            running(*sibling);
    }
    // Alone, the connection reads each statement when it is waited for, in order, on the waiting thread:
    // a run then goes step by step as it always did.
    if (siblings_.empty())
        return;
    workers_.reserve(Connections());
    working_ = Connections();
    workers_.emplace_back([this] { Work(connection_); });
    for (const std::unique_ptr<Connection>& sibling : siblings_)
        workers_.emplace_back([this, c = sibling.get()] { Work(*c); });
}

// A statement that fails leaves its connection's transaction unfit for more (the server engine takes no
// further statement in it): that connection reads nothing more. Should none be left, what has not started
// never will, and gives the failure.
void ConcurrentReads::Work(Connection& connection) {
    while (RunNext(connection)) {
    }
    std::lock_guard lock(mutex_);
    if (--working_ > 0)
        return;
    for (; next_ < statements_.size(); ++next_)
        outcomes_[next_].done = outcomes_[next_].cancelled = true;
    changed_.notify_all();
}

bool ConcurrentReads::RunNext(Connection& connection) {
    std::size_t i;
    {
        std::lock_guard lock(mutex_);
        if (stopping_ || next_ >= statements_.size())
            return false;
        i = next_++;
    }
    return Run(i, connection);
}

bool ConcurrentReads::Run(std::size_t i, Connection& connection) {
    {
        std::lock_guard lock(mutex_);
        if (FailedAtOrBefore(statements_[i].rank)) {
            outcomes_[i].done = outcomes_[i].cancelled = true;
            changed_.notify_all();
            return true;
        }
        busy_.emplace_back(i, &connection);
    }
    Outcome outcome;
    try {
        // Alone, the connection has the cores to itself: its statements keep their parallel workers.
        const StatementText& s = statements_[i];
        outcome.rows = s.serial && !siblings_.empty()
                           ? connection.ExecuteWithoutParallelWorkers(s.text, s.values)
                           : connection.Execute(s.text, s.values);
    } catch (...) {
        outcome.error = std::current_exception();
    }
    outcome.done = true;
    std::lock_guard lock(mutex_);
    std::erase(busy_, std::pair(i, &connection));
    outcome.cancelled = outcomes_[i].cancelled;
    const std::size_t rank = statements_[i].rank;
    if (outcome.error && !outcome.cancelled && !FailedAtOrBefore(rank)) {
        failed_ = Failure{outcome.error, rank};
        // What follows from this failure would only hold the run up (a statement waiting for the same
        // lock, say, until the lock wait runs out).
        for (const auto& [other, otherConnection] : busy_)
            if (statements_[other].rank >= rank) {
                outcomes_[other].cancelled = true;
                otherConnection->Cancel();
            }
    }
    const bool fit = !outcome.error;
    outcomes_[i] = std::move(outcome);
    changed_.notify_all();
    return fit;
}

void ConcurrentReads::Wait(std::size_t i) {
    const std::size_t rank = statements_.at(i).rank;
    if (workers_.empty()) {
        // This statement, on this thread.
        if (!outcomes_.at(i).done && !FailedAtOrBefore(rank))
            Run(i, connection_);
        return;
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return outcomes_.at(i).done || FailedAtOrBefore(rank); });
}

ResultSet ConcurrentReads::Take(std::size_t i) {
    Wait(i);
    std::lock_guard lock(mutex_);
    Outcome& outcome = outcomes_.at(i);
    if (outcome.done && !outcome.error && !outcome.cancelled) {
        if (!outcome.rows)
            throw Error("The rows of this statement were taken already");
        ResultSet rows = std::move(*outcome.rows);
        outcome.rows.reset();
        return rows;
    }
    // A statement that failed, or that a failure stopped or left waiting, gives the failure of the
    // earliest rank: the others only followed from it.
    if (failed_)
        std::rethrow_exception(failed_->error);
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    throw Error("The statement was stopped");
}

// A cancel that comes before a statement reaches the engine is lost there (nothing runs yet): it is
// repeated until every worker is done.
ConcurrentReads::~ConcurrentReads() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            if (busy_.empty())
                break;
            for (const auto& [statement, connection] : busy_)
                connection->Cancel();
            if (changed_.wait_for(lock, std::chrono::milliseconds(50), [&] { return busy_.empty(); }))
                break;
        }
    }
    for (std::thread& worker : workers_)
        worker.join();
    siblings_.clear();
    snapshot_.reset();
}

} // namespace db
