#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>

#include "platform/db/connection.h"
#include "test_database.h"

namespace ctbtest {

// A table held so that whatever reads it waits inside the database until the holder lets go: on
// PostgreSQL the table (or view) locked by an administrator's transaction, on SQLite the schema's file
// (in rollback-journal mode, see UseRollbackJournal) inside another program's exclusive transaction.
class TableHeld {
public:
    TableHeld(const TestDatabase& erp, const std::string& table, const std::string& schema);
    ~TableHeld();
    TableHeld(const TableHeld&) = delete;
    TableHeld& operator=(const TableHeld&) = delete;

private:
    std::unique_ptr<db::Connection> pg_;
    sqlite3* sqlite_ = nullptr;
};

} // namespace ctbtest
