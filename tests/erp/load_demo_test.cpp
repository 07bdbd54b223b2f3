// The demo that ctb-erp loads leaves the database as a real load does: analysed, so that the engines'
// planners see the tables as they are and not as guesses about tables they have never read.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "erp/demo.h"
#include "test_database.h"

namespace {

using ctbtest::EngineUnderTest;
using ctbtest::TestDatabase;

struct Table {
    const char* schema;
    const char* name;
};

// How many rows of planner statistics the engine keeps about the table: SQLite's sqlite_stat1 (one file,
// and one statistics table, per schema), PostgreSQL's per-column statistics.
std::int64_t StatisticsRows(db::Connection& c, const Table& table) {
    if (c.engine() == db::Engine::SQLite) {
        const std::string schema = table.schema;
        if (c.Execute("select count(*) from " + schema + ".sqlite_master where name = 'sqlite_stat1'", {})
                .rows[0][0]
                .AsInteger() == 0)
            return 0;
        return c
            .Execute("select count(*) from " + schema + ".sqlite_stat1 where tbl = :tabela",
                     {db::Value(std::string(table.name))})
            .rows[0][0]
            .AsInteger();
    }
    return c
        .Execute("select count(*) from pg_stats where schemaname = :esquema and tablename = :tabela",
                 {db::Value(std::string(table.schema)), db::Value(std::string(table.name))})
        .rows[0][0]
        .AsInteger();
}

TEST(LoadDemo, LeavesEveryReportingSchemaAnalysed) {
    TestDatabase database(EngineUnderTest(), false);
    auto admin = db::OpenConnection(database.admin());
    erp::LoadDemo(*admin, database.erpUser().name, "demo");
    // A table of each schema file the income statement reads most.
    const Table tables[] = {{"orbis_fin", "titulo_receber"},
                            {"orbis_fin", "movimento_bancario"},
                            {"orbis_mat", "nota_entrada"},
                            {"orbis_mat", "movimento_estoque"},
                            {"orbis_nfe", "item_nota"}};
    for (const Table& table : tables)
        EXPECT_GT(StatisticsRows(*admin, table), 0) << table.schema << "." << table.name;
}

// The ERP's files hold the company's data: the folder made for them and every file in it, the engine's
// log files too, are the owner's alone, whatever the process's file mask.
TEST(LoadDemo, TheDatabaseFilesAreTheOwnersAlone) {
    if (EngineUnderTest() != db::Engine::SQLite)
        GTEST_SKIP() << "the server keeps its own files";
    const mode_t mask = umask(022);
    TestDatabase database(EngineUnderTest(), true);
    umask(mask);
    auto admin = db::OpenConnection(database.admin());
    admin->Execute("select count(*) from orbis.orbis_session", {});
    const std::filesystem::path folder = database.admin().server.substr(std::string("sqlite:").size());
    EXPECT_EQ(std::filesystem::status(folder).permissions(), std::filesystem::perms::owner_all);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        ++files;
        EXPECT_EQ(entry.status().permissions(),
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
            << entry.path();
    }
    EXPECT_GT(files, 8);
}

} // namespace
