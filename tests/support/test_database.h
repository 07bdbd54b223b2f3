#pragma once

#include <memory>
#include <optional>
#include <string>

#include "erp/erp_database.h"
#include "platform/db/connection.h"

namespace ctbtest {

// The engine a test executable runs against: CTB_TEST_ENGINE = sqlite (default) or postgresql.
db::Engine EngineUnderTest();
const char* EngineName(db::Engine engine);

// A fresh ERP database for one test, removed again when the object goes away. PostgreSQL databases are
// created in the cluster named by CTB_TEST_PG (libpq conninfo of its superuser); without it the
// creation throws, so a run that cannot reach the server fails instead of skipping.
class TestDatabase {
public:
    TestDatabase(db::Engine engine, bool loadSessionDemo = true);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    db::Engine engine() const { return engine_; }
    // Login of the ERP user (allowed to see companies 1 and 2 of the demo).
    const db::ConnectionSettings& user() const { return user_; }
    // Login of the database owner, for fixtures that write reporting data.
    const db::ConnectionSettings& admin() const { return admin_; }
    const erp::ErpUser& erpUser() const { return erpUser_; }
    const std::string& rolePassword() const { return rolePassword_; }
    // "name=value" lines of a connection made by the ERP user (SERVER NAME, USER NAME, PASSWORD).
    std::string ParamsText() const;

private:
    db::Engine engine_;
    db::ConnectionSettings user_;
    db::ConnectionSettings admin_;
    erp::ErpUser erpUser_;
    std::string rolePassword_;
    std::string cleanupServer_;
    std::string name_;
};

// Admin settings of the test cluster's maintenance database (from CTB_TEST_PG).
db::ConnectionSettings PostgresAdmin();

// PostgreSQL: whether a session of `user` waits for a lock inside a statement now, as `watcher` (an
// administrator's session) sees it in the server.
bool WaitsForALockNow(db::Connection& watcher, const std::string& user);

// Puts one schema file of a SQLite ERP database into rollback-journal mode, as a database made by an
// older tool keeps it: there, unlike in the write-ahead-log mode the ERP's files are made in, another
// program's write transaction holds the file's readers. Only while no connection has the file open.
void UseRollbackJournal(const TestDatabase& database, const std::string& schema);

// Sets an environment variable (a setting) for the life of the object, then puts the old value back.
class ScopedSetting {
public:
    ScopedSetting(std::string name, const std::string& value);
    ~ScopedSetting();
    ScopedSetting(const ScopedSetting&) = delete;
    ScopedSetting& operator=(const ScopedSetting&) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

} // namespace ctbtest
