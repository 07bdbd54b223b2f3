#include <algorithm>
#include <string>
#include <vector>

#include "engine_parts.h"
#include "error.h"

namespace db {

namespace {

// The server names a snapshot with hexadecimal digits and dashes; anything else would not be spliced
// into the statement that imports it (SET TRANSACTION SNAPSHOT takes no parameter).
bool IsSnapshotName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f') || c == '-';
    });
}

} // namespace

void PgBeginSnapshotRead(Connection& connection) {
    connection.ExecuteScript("begin transaction isolation level repeatable read, read only");
}

// The connection's read-only repeatable-read transaction exports its snapshot and each sibling imports it.
Connection::SharedRead PgBeginSharedRead(Connection& connection, std::size_t siblings) {
    Connection::SharedRead read;
    PgBeginSnapshotRead(connection);
    read.began = true;
    std::string name;
    try {
        name = connection.Execute("select pg_export_snapshot()", {}).rows.at(0).at(0).AsString();
    } catch (...) {
        RollBack(connection);
        throw;
    }
    if (!IsSnapshotName(name) || siblings == 0)
        return read;
    std::vector<std::unique_ptr<Connection>> opened;
    try {
        opened = connection.OpenSiblings(siblings);
    } catch (const Error&) {
        // No second session to be had (too many, say): the run reads on the one connection.
    }
    for (std::unique_ptr<Connection>& sibling : opened) {
        try {
            sibling->ExecuteScript("begin transaction isolation level repeatable read, read only;\n"
                                   "set transaction snapshot '" +
                                   name + "'");
            read.siblings.push_back(std::move(sibling));
        } catch (const Error&) {
            // This one goes; the others read the same state.
        }
    }
    return read;
}

// Outside a transaction, one of its own; inside the caller's, a savepoint, so that the caller's
// transaction goes on whatever happens here.
void PgRunAsOneUnit(Connection& connection, const std::vector<std::string>& statements) {
    const bool inside = connection.InTransaction();
    connection.ExecuteScript(inside ? "savepoint ctb_unit" : "begin");
    try {
        for (const std::string& statement : statements)
            connection.Execute(statement, {});
    } catch (...) {
        try {
            connection.ExecuteScript(inside ? "rollback to ctb_unit; release ctb_unit" : "rollback");
        } catch (const Error&) {
            // The connection is gone, and the unit with it.
        }
        throw;
    }
    connection.ExecuteScript(inside ? "release ctb_unit" : "commit");
}

} // namespace db
