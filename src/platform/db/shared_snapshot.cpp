/*
 * Construction begins the shared read and keeps its outcome; destruction rolls back only a
 * transaction begun here.
 */
#include "shared_snapshot.h"

#include "engine_parts.h"

namespace db {

SharedSnapshot::SharedSnapshot(Connection& connection, std::size_t siblings) : connection_(connection) {
    if (connection_.InTransaction())
        return;
    Connection::SharedRead read = connection_.BeginSharedRead(siblings);
    began_ = read.began;
    siblings_ = std::move(read.siblings);
}

SharedSnapshot::~SharedSnapshot() {
    // Siblings not taken close here, before the connection's own rollback.
    siblings_.clear();
    if (began_)
        RollBack(connection_);
}

} // namespace db
