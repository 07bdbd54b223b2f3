#include <memory>
#include <string>
#include <vector>

#include "engine_parts.h"
#include "error.h"

namespace db {

namespace {

// The schemas of a connection, each a file of its own.
std::vector<std::string> Schemas(Connection& connection) {
    std::vector<std::string> names;
    for (const std::vector<Value>& file : connection.Execute("pragma database_list", {}).rows)
        if (const std::string name = file.at(1).AsString(); name != "temp" && IsPlainIdentifier(name))
            names.push_back(name);
    return names;
}

// A reader of a file kept with a rollback journal stops every writer until it ends: held for a whole
// run, that would stop every posting of the company for as long. Only files with a write-ahead log let
// writers commit while a run reads its snapshot.
bool EveryFileLogsAhead(Connection& connection) {
    for (const std::string& schema : Schemas(connection)) {
        const ResultSet mode = connection.Execute("pragma \"" + schema + "\".journal_mode", {});
        if (mode.rows.empty() || mode.rows[0].at(0).AsString() != "wal")
            return false;
    }
    return true;
}

// A read transaction takes its snapshot of a schema file when it first reads that file: every file is
// read now, so that none of them is taken later, after a commit.
void ReadEveryFile(Connection& connection) {
    for (const std::string& schema : Schemas(connection))
        connection.Execute("select 1 from \"" + schema + "\".sqlite_master limit 1", {});
}

} // namespace

void SqliteBeginSnapshotRead(Connection& connection) {
    connection.ExecuteScript("begin");
}

// A snapshot cannot be handed over: the read transactions all begin while a further connection holds the
// write lock of every schema file, which no commit can pass. The siblings open before that lock is taken,
// so that writers wait only for the transactions to begin.
Connection::SharedRead SqliteBeginSharedRead(Connection& connection, std::size_t siblings) {
    Connection::SharedRead read;
    if (!EveryFileLogsAhead(connection))
        return read;
    std::vector<std::unique_ptr<Connection>> opened;
    std::unique_ptr<Connection> gate;
    if (siblings > 0) {
        try {
            opened = connection.OpenSiblings(siblings);
            gate = connection.OpenSibling();
            // A writer holding the lock keeps it for the length of its commit; a longer hold is not
            // waited for, the run then reads on its one connection.
            gate->ExecuteScript("pragma busy_timeout = 250; begin immediate");
        } catch (const Error&) {
            gate.reset();
        }
    }
    SqliteBeginSnapshotRead(connection);
    read.began = true;
    try {
        ReadEveryFile(connection);
    } catch (...) {
        RollBack(connection);
        throw;
    }
    if (!gate)
        return read;
    for (std::unique_ptr<Connection>& sibling : opened) {
        try {
            sibling->ExecuteScript("begin");
            ReadEveryFile(*sibling);
            read.siblings.push_back(std::move(sibling));
        } catch (const Error&) {
            // This one goes; the others read the same state.
        }
    }
    try {
        gate->ExecuteScript("rollback");
    } catch (const Error&) {
        // Closing the gate's connection lets go of its lock all the same.
    }
    return read;
}

// A savepoint makes the statements one unit inside the caller's transaction and, outside one, a
// transaction of their own.
void SqliteRunAsOneUnit(Connection& connection, const std::vector<std::string>& statements) {
    connection.ExecuteScript("savepoint ctb_unit");
    try {
        for (const std::string& statement : statements)
            connection.Execute(statement, {});
    } catch (...) {
        try {
            connection.ExecuteScript("rollback to ctb_unit; release ctb_unit");
        } catch (const Error&) {
            // The connection is gone, and the unit with it.
        }
        throw;
    }
    connection.ExecuteScript("release ctb_unit");
}

} // namespace db
