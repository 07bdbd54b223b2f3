#pragma once

#include <atomic>
#include <cstdint>

#include "export.h"

namespace db {

// The files of the module's SQLite connections are opened through the system's own file layer with one
// change: the pauses the engine takes while it waits for a read lock of the write-ahead log (another
// program holding its read marks) end at once when the statement running on this thread is cancelled.
// That wait is the engine's own retry loop, which neither the busy handler nor an interrupt reaches; it
// otherwise runs for about ten seconds before the statement fails with "locking protocol".

// The name to open a connection with (registered once, on first use).
const char* CancellableVfsName();

// While alive, the statements this thread runs are cancelled through `cancelling`, and through every flag
// of the waits around it (a connection being opened is stopped by its opener's flag, while each statement
// of the opening also has the connection's own).
class CancellableWait {
public:
    explicit CancellableWait(const std::atomic<bool>& cancelling);
    ~CancellableWait();
    CancellableWait(const CancellableWait&) = delete;
    CancellableWait& operator=(const CancellableWait&) = delete;

    // Whether this thread's statement, or anything around it, is cancelled.
    static bool Cancelled();

private:
    const std::atomic<bool>& cancelling_;
    const CancellableWait* outer_;
};

// The engine's pauses so far in this process: all of them, and those cut short by a cancel (for tests).
CTBDB_EXPORT std::uint64_t SqlitePausesTaken();
CTBDB_EXPORT std::uint64_t SqlitePausesCutShort();
// How many times so far a statement of this process began to wait for another connection's lock.
CTBDB_EXPORT std::uint64_t SqliteLockWaitsBegun();
void CountLockWaitBegun();

} // namespace db
