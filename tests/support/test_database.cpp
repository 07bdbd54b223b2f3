/*
 * Creates the ERP database a test runs on, in SQLite or PostgreSQL, and deletes it afterwards. The
 * TestDatabase constructor picks unique names, creates the database and keeps an owner login and
 * an ERP user login for it. For PostgreSQL, CTB_TEST_PG is read at creation and again at removal,
 * so it must stay set in between.
 */
#include "test_database.h"

#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/db/error.h"

namespace ctbtest {

namespace {

// The process id separates test programs running at once, the counter separates calls within one.
// In process 4711 the first TestDatabase gets ctb_t4711_1, ctb_u4711_2, pw-4711_3 and role-4711_4.
std::string UniqueName(const char* prefix) {
    static std::atomic<int> counter{0};
    std::ostringstream s;
    s << prefix << getpid() << "_" << ++counter;
    return s.str();
}

} // namespace

// Any value other than exactly "postgresql", a misspelt one included, selects SQLite.
db::Engine EngineUnderTest() {
    const char* e = std::getenv("CTB_TEST_ENGINE");
    return e && std::string(e) == "postgresql" ? db::Engine::PostgreSQL : db::Engine::SQLite;
}

const char* EngineName(db::Engine engine) {
    return engine == db::Engine::SQLite ? "sqlite" : "postgresql";
}

db::ConnectionSettings PostgresAdmin() {
    const char* conninfo = std::getenv("CTB_TEST_PG");
    if (!conninfo || !*conninfo)
        throw db::Error("CTB_TEST_PG is not set: PostgreSQL tests need the cluster that scripts/test starts");
    // The superuser logs in over the cluster's private socket; its name travels as the user setting.
    std::string server = "postgresql:", user;
    // Splits at whitespace, so no value may contain a space. "host=/run/pg user=boss dbname=main"
    // gives the server "postgresql:host=/run/pg dbname=main " and the user "boss".
    std::istringstream in(conninfo);
    std::string word;
    while (in >> word) {
        if (word.rfind("user=", 0) == 0)
            user = word.substr(5);
        else
            server += word + " ";
    }
    return {server, user, {}};
}

TestDatabase::TestDatabase(db::Engine engine, bool loadSessionDemo) : engine_(engine) {
    erp::RegisterSqliteRoutines();
    name_ = UniqueName("ctb_t");
    erpUser_ = {UniqueName("ctb_u"), "pw-" + UniqueName("")};
    rolePassword_ = "role-" + UniqueName("");
    erp::CreateOptions options;
    if (engine == db::Engine::SQLite) {
        std::filesystem::path folder = std::filesystem::temp_directory_path() / name_;
        options.admin = {"sqlite:" + folder.string(), "admin", {}};
        // Kept without the "sqlite:" prefix, because the destructor hands it to remove_all as a
        // plain path.
        cleanupServer_ = folder.string();
    } else {
        options.admin = PostgresAdmin();
        options.databaseName = name_;
        cleanupServer_ = options.admin.server;
    }
    options.rolePassword = rolePassword_;
    options.users.push_back(erpUser_);
    db::ConnectionSettings created = erp::CreateErpDatabase(options);
    // The server comes from the created database, the credentials from the administrator who made
    // it.
    admin_ = {created.server, options.admin.userName, options.admin.password};
    user_ = erp::SettingsFor(created, erpUser_);
    if (loadSessionDemo) {
        auto connection = db::OpenConnection(admin_);
        erp::LoadSessionDemo(*connection, erpUser_.name);
    }
}

TestDatabase::~TestDatabase() {
    try {
        if (engine_ == db::Engine::SQLite) {
            std::filesystem::remove_all(cleanupServer_);
        } else {
            // Logs in through the maintenance settings, not admin_, since PostgreSQL refuses to
            // drop the database a session is connected to. "with (force)" ends sessions a test
            // left open.
            db::ConnectionSettings admin = PostgresAdmin();
            auto connection = db::OpenConnection(admin);
            connection->ExecuteScript("drop database if exists " + name_ + " with (force)");
        }
    } catch (...) {
        // A leftover test database must not turn a passing test into a crash.
    }
}

std::string TestDatabase::ParamsText() const {
    return "SERVER NAME=" + user_.server + "\r\nUSER NAME=" + user_.userName +
           "\r\nPASSWORD=" + user_.password + "\r\n";
}

void UseRollbackJournal(const TestDatabase& database, const std::string& schema) {
    const std::string folder = database.admin().server.substr(std::string("sqlite:").size());
    const std::string file = (std::filesystem::path(folder) / (schema + ".db")).string();
    sqlite3* db = nullptr;
    std::string mode;
    // Without SQLITE_OPEN_CREATE a wrong schema name fails here instead of leaving a new empty
    // file.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA journal_mode = DELETE", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            mode = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
    }
    // Read before the close, which frees the handle the message belongs to.
    const std::string error = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    if (mode != "delete")
        throw db::Error(file + " stays in journal mode '" + mode + "': " + error);
}

ScopedSetting::ScopedSetting(std::string name, const std::string& value) : name_(std::move(name)) {
    // Copied before setenv, which may invalidate the pointer. An empty optional means the variable
    // was unset, which differs from set but empty.
    if (const char* old = std::getenv(name_.c_str()))
        previous_ = old;
    setenv(name_.c_str(), value.c_str(), 1);
}

ScopedSetting::~ScopedSetting() {
    if (previous_)
        setenv(name_.c_str(), previous_->c_str(), 1);
    else
        unsetenv(name_.c_str());
}

// A single look at the server's activity view; a session that has not reached its lock yet gives
// false.
bool WaitsForALockNow(db::Connection& watcher, const std::string& user) {
    return watcher
               .Execute("select count(*) from pg_stat_activity where usename::text = :u "
                        "and wait_event_type = 'Lock'",
                        {db::Value(user)})
               .rows[0][0]
               .AsInteger() > 0;
}

} // namespace ctbtest
