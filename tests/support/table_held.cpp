#include "table_held.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/db/error.h"

namespace ctbtest {

TableHeld::TableHeld(const TestDatabase& erp, const std::string& table, const std::string& schema) {
    if (erp.engine() == db::Engine::PostgreSQL) {
        pg_ = db::OpenConnection(erp.admin());
        // Held until the test lets go, however slowly a busy machine gets there: a server-side timeout
        // shorter than a test's own hang breaker would end the hold before anything waited for it. Should
        // the test never let go, the session ends with the test's process.
        pg_->ExecuteScript("begin; lock table " + table + " in access exclusive mode");
    } else {
        const std::filesystem::path folder = erp.user().server.substr(std::string("sqlite:").size());
        const std::string file = (folder / (schema + ".db")).string();
        EXPECT_EQ(sqlite3_open_v2(file.c_str(), &sqlite_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(sqlite_, "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(sqlite_);
    }
}

TableHeld::~TableHeld() {
    if (pg_) {
        try {
            pg_->ExecuteScript("rollback");
        } catch (const db::Error&) {
        }
    }
    if (sqlite_) {
        sqlite3_exec(sqlite_, "rollback", nullptr, nullptr, nullptr);
        sqlite3_close(sqlite_);
    }
}

} // namespace ctbtest
