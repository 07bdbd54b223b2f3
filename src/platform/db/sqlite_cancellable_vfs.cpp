#include "sqlite_cancellable_vfs.h"

#include <sqlite3.h>

#include <mutex>

#include "error.h"

namespace db {

namespace {

thread_local const CancellableWait* tInnermost = nullptr;
std::atomic<std::uint64_t> pausesTaken{0};
std::atomic<std::uint64_t> pausesCutShort{0};
std::atomic<std::uint64_t> lockWaitsBegun{0};

sqlite3_vfs* Base() {
    static sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
    return base;
}

int Sleep(sqlite3_vfs*, int microseconds) {
    ++pausesTaken;
    if (CancellableWait::Cancelled()) {
        ++pausesCutShort;
        return 0;
    }
    return Base()->xSleep(Base(), microseconds);
}

} // namespace

const char* CancellableVfsName() {
    static sqlite3_vfs vfs;
    static std::once_flag registered;
    std::call_once(registered, [] {
        // The engine counts every allocation under one process-wide lock unless told not to; a run's
        // connections read at once on every core and spent a tenth of their time waiting on that lock.
        // Nothing here reads the counts. A process whose own code started the engine first keeps its
        // setting (the call is refused, harmlessly).
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        if (!Base())
            throw Error("SQLite has no file layer to open databases with");
        vfs = *Base();
        vfs.zName = "ctb-cancellable";
        vfs.pNext = nullptr;
        vfs.xSleep = &Sleep;
        if (sqlite3_vfs_register(&vfs, 0) != SQLITE_OK)
            throw Error("SQLite refused the module's file layer");
    });
    return vfs.zName;
}

CancellableWait::CancellableWait(const std::atomic<bool>& cancelling)
    : cancelling_(cancelling), outer_(tInnermost) {
    tInnermost = this;
}

CancellableWait::~CancellableWait() {
    // Correct only while waits end in the reverse order of their start, as scoped locals do.
    tInnermost = outer_;
}

bool CancellableWait::Cancelled() {
    for (const CancellableWait* wait = tInnermost; wait; wait = wait->outer_)
        if (wait->cancelling_.load())
            return true;
    return false;
}

std::uint64_t SqlitePausesTaken() {
    return pausesTaken;
}

std::uint64_t SqlitePausesCutShort() {
    return pausesCutShort;
}

std::uint64_t SqliteLockWaitsBegun() {
    return lockWaitsBegun;
}

void CountLockWaitBegun() {
    ++lockWaitsBegun;
}

} // namespace db
