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

std::unique_ptr<Connection> SharedSnapshot::TakeSibling() {
    if (siblings_.empty())
        return nullptr;
    std::unique_ptr<Connection> sibling = std::move(siblings_.back());
    siblings_.pop_back();
    return sibling;
}

SharedSnapshot::~SharedSnapshot() {
    siblings_.clear();
    if (began_)
        RollBack(connection_);
}

} // namespace db
