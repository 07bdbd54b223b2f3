#include "shared_snapshot.h"

#include "error.h"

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
    if (!began_)
        return;
    try {
        connection_.ExecuteScript("rollback");
    } catch (const Error&) {
        // The connection is gone, and its transaction with it.
    }
}

} // namespace db
