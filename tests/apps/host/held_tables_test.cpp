// The host's batch run, from its connection to the module's written report, while another session or
// program holds one of the ERP's tables (one of its files on SQLite) past the lock wait: whichever
// statement of the host, the hand-over or the module waited, the user reads the ERP's busy message.

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <set>

#include "fixture.h"
#include "table_held.h"
#include "test_database.h"

namespace {

const std::string kBusy = "O banco de dados está ocupado por outra operação. Tente novamente em instantes.";

struct HostRun {
    int code;
    std::string err;
};

class HeldTables : public ::testing::Test {
protected:
    void SetUp() override {
        auto admin = db::OpenConnection(erpDb.admin());
        ctbtest::LoadIncomeStatementFixture(*admin);
    }

    // ctb-host as an operator starts it: the report of March 2024 through the module.
    HostRun Run() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("CTB_SETTINGS");
        env.insert("CTB_SERVER", QString::fromStdString(erpDb.user().server));
        env.insert("CTB_DB_USER", QString::fromStdString(erpDb.user().userName));
        env.insert("CTB_DB_PASSWORD", QString::fromStdString(erpDb.user().password));
        env.insert("CTB_ROLE_PASSWORD", QString::fromStdString(erpDb.rolePassword()));
        env.insert("CTB_LOCK_TIMEOUT", "0.2");
        QProcess host;
        host.setProcessEnvironment(env);
        host.start(CTB_HOST_PATH, {"--batch", "--company", "1", "--from", "2024-03-01", "--to", "2024-03-31",
                                   "--report", dir.filePath("dre.pdf")});
        host.waitForFinished(-1);
        return {host.exitCode(), host.readAllStandardError().toStdString()};
    }

    // Held past the wait: the run fails saying the database is busy, the engine's text only as the
    // technical detail, and no report is left behind.
    void ExpectBusy(const HostRun& run) {
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.err.rfind("ctb-host: " + kBusy + "\nctb-host: detalhe técnico: ", 0), 0u) << run.err;
        EXPECT_FALSE(QFile::exists(dir.filePath("dre.pdf")));
    }

    ctbtest::TestDatabase erpDb{ctbtest::EngineUnderTest()};
    QTemporaryDir dir;
};

TEST_F(HeldTables, EveryTableOfTheSessionAndTheReportGivesTheBusyMessage) {
    if (erpDb.engine() == db::Engine::SQLite) {
        // The host's own file written by another program (the ERP's files keep a write-ahead log, where
        // only writers wait for writers): the hand-over waits.
        {
            const ctbtest::TableHeld held(erpDb, "orbis.orbis_session", "orbis");
            ExpectBusy(Run());
        }
        // Every file in the older journal mode, where a writer holds readers too: the connection reads
        // each as it attaches it.
        for (const char* schema : {"main", "orbis", "orbis_fis", "orbis_mat", "orbis_fin", "orbis_ven",
                                   "orbis_nfe", "orbis_ger"}) {
            SCOPED_TRACE(schema);
            ctbtest::UseRollbackJournal(erpDb, schema);
            const ctbtest::TableHeld held(erpDb, schema, schema);
            ExpectBusy(Run());
        }
        return;
    }
    // Tables neither the session nor the report reads.
    const std::set<std::string> unread = {"orbis.ajuste_relogio",
                                          "orbis.mensagem_erro",
                                          "orbis_fis.inconsistencia_contabilizacao",
                                          "orbis_fis.inconsistencia_pendente",
                                          "orbis_fis.lancamento_contabil",
                                          "orbis_fis.lote_contabil",
                                          "orbis_mat.movimento_estoque"};
    auto admin = db::OpenConnection(erpDb.admin());
    const db::ResultSet tables = admin->Execute("select table_schema || '.' || table_name, table_schema from "
                                                "information_schema.tables where table_schema like 'orbis%' "
                                                "order by 1",
                                                {});
    ASSERT_GT(tables.rows.size(), unread.size());
    for (const auto& row : tables.rows) {
        const std::string table = row[0].AsString();
        SCOPED_TRACE(table);
        HostRun run;
        {
            const ctbtest::TableHeld held(erpDb, table, row[1].AsString());
            run = Run();
        }
        if (unread.count(table)) {
            EXPECT_EQ(run.code, 0) << run.err;
        } else {
            ExpectBusy(run);
        }
        QFile::remove(dir.filePath("dre.pdf"));
    }
}

} // namespace
