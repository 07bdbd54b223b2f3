/*
 * Begins a shared read on construction unless a transaction is already open, and on destruction
 * rolls back only what it began.
 */
#include "shared_snapshot.h"

#include "engine_parts.h"

namespace db {

SharedSnapshot::SharedSnapshot(Connection& connection) : connection_(connection) {
    if (connection_.InTransaction())
        return;
    Connection::SharedRead read = connection_.BeginSharedRead();
    began_ = read.began;
    sibling_ = std::move(read.sibling);
}

SharedSnapshot::~SharedSnapshot() {
    sibling_.reset();
    if (began_)
        RollBack(connection_);
}

} // namespace db
