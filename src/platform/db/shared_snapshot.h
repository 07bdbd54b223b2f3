#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "connection.h"
#include "export.h"

namespace db {

// One committed state for the statements of a run, on a connection and on siblings of it that may run
// some of them at the same time: each reads in a transaction that sees nothing committed after the
// snapshot was taken. Held only while the object lives: a snapshot kept open holds back the server's
// clean-up, so the object goes as soon as the statements are over.
//
// How each engine shares the state is its connection's (BeginSharedRead). On the server engine the
// connection's read-only repeatable-read transaction exports its snapshot and the sibling imports it.
// The embedded engine cannot hand a snapshot over: both read transactions begin while a third connection
// holds the write lock of every schema file, which no commit can pass. When that lock cannot be had at
// once (a writer holds it), there is no sibling and every statement reads on the connection's one
// transaction. A schema file kept with a rollback journal instead of a write-ahead log (another program
// may have put it back) lets no writer commit while anyone reads it: there nothing begins, and each
// statement reads the state of its own start, as the engine then allows.
//
// Inside a transaction the caller has open, nothing begins and there is no sibling: the statements
// read what that transaction sees, its own changes included, under the caller's isolation.
class CTBDB_EXPORT SharedSnapshot {
public:
    // With up to `siblings` siblings (fewer when the server refuses more sessions).
    explicit SharedSnapshot(Connection& connection, std::size_t siblings = 1);
    // Ends the connection's read transaction (each sibling's ends when it closes).
    ~SharedSnapshot();
    SharedSnapshot(const SharedSnapshot&) = delete;
    SharedSnapshot& operator=(const SharedSnapshot&) = delete;

    // The siblings reading the same state, for the caller to run statements on and to close; none when
    // none could be had, and once taken.
    std::vector<std::unique_ptr<Connection>> TakeSiblings() { return std::move(siblings_); }
    // False inside the caller's transaction, and where the embedded engine's files allow no snapshot.
    bool Began() const { return began_; }

private:
    Connection& connection_;
    bool began_ = false;
    std::vector<std::unique_ptr<Connection>> siblings_;
};

} // namespace db
