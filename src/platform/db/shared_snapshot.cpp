#include "shared_snapshot.h"

#include <algorithm>
#include <string>
#include <vector>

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

// The schemas of the embedded engine's connection, each a file of its own.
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

// An embedded read transaction takes its snapshot of a schema file when it first reads that file: every
// file is read now, so that none of them is taken later, after a commit.
void ReadEveryFile(Connection& connection) {
    for (const std::string& schema : Schemas(connection))
        connection.Execute("select 1 from \"" + schema + "\".sqlite_master limit 1", {});
}

} // namespace

SharedSnapshot::SharedSnapshot(Connection& connection) : connection_(connection) {
    if (connection_.InTransaction())
        return;
    try {
        if (connection_.engine() == Engine::PostgreSQL)
            BeginOnServer();
        else
            BeginEmbedded();
    } catch (...) {
        // The session is left as it was found, not in a transaction no one will end.
        End();
        throw;
    }
}

SharedSnapshot::~SharedSnapshot() {
    End();
}

void SharedSnapshot::End() noexcept {
    sibling_.reset();
    if (!began_)
        return;
    began_ = false;
    try {
        connection_.ExecuteScript("rollback");
    } catch (const Error&) {
        // The connection is gone, and its transaction with it.
    }
}

void SharedSnapshot::BeginOnServer() {
    connection_.ExecuteScript("begin transaction isolation level repeatable read, read only");
    began_ = true;
    const std::string name =
        connection_.Execute("select pg_export_snapshot()", {}).rows.at(0).at(0).AsString();
    if (!IsSnapshotName(name))
        return;
    try {
        sibling_ = connection_.OpenSibling();
        sibling_->ExecuteScript("begin transaction isolation level repeatable read, read only;\n"
                                "set transaction snapshot '" +
                                name + "'");
    } catch (const Error&) {
        // No second session to be had (too many, say): the run reads on the one connection.
        sibling_.reset();
    }
}

void SharedSnapshot::BeginEmbedded() {
    if (!EveryFileLogsAhead(connection_))
        return;
    std::unique_ptr<Connection> gate;
    try {
        gate = connection_.OpenSibling();
        // A writer holding the lock keeps it for the length of its commit; a longer hold is not waited
        // for, the run then reads on its one connection.
        gate->ExecuteScript("pragma busy_timeout = 250; begin immediate");
    } catch (const Error&) {
        gate.reset();
    }
    connection_.ExecuteScript("begin");
    began_ = true;
    ReadEveryFile(connection_);
    if (!gate)
        return;
    try {
        sibling_ = connection_.OpenSibling();
        sibling_->ExecuteScript("begin");
        ReadEveryFile(*sibling_);
    } catch (const Error&) {
        sibling_.reset();
    }
    try {
        gate->ExecuteScript("rollback");
    } catch (const Error&) {
        // Closing the gate's connection below lets go of its lock all the same.
    }
}

} // namespace db
