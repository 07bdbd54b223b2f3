// The income statement served by a streaming hot standby of the test cluster, which this test starts
// (scripts/pg-cluster standby) and stops, pauses and resumes as a replica's life goes: the same figures
// as on the primary, a replica behind the primary passed over, a replica gone during a run replaced by
// the primary, and the primary's access rules on the replica. PostgreSQL only: the embedded engine has
// no replica.
#include <gtest/gtest.h>

#include <QLabel>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fixture.h"
#include "module/reports/income_statement/figure_detail_window.h"
#include "module/reports/income_statement/queries/income_statement_chain.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/report_servers.h"
#include "platform/db/session.h"
#include "run_figures.h"
#include "test_database.h"
#include "workbook_reader.h"

namespace {

using ctb::income_statement::IncomeStatementQueries;
using ctb::income_statement::RunParameters;
using ctbtest::D;

const std::string kScript = std::string(CTB_SOURCE_DIR) + "/scripts/pg-cluster";

// The folder of the primary's socket, from the test cluster's connection string.
std::string PrimaryFolder() {
    const std::string server = ctbtest::PostgresAdmin().server;
    const std::size_t host = server.find("host=");
    return server.substr(host + 5, server.find(' ', host) - host - 5);
}

void Script(const std::string& arguments) {
    const std::string command = kScript + " " + arguments + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

class Replica : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        erpDb = std::make_unique<ctbtest::TestDatabase>(db::Engine::PostgreSQL);
        auto admin = db::OpenConnection(erpDb->admin());
        ctbtest::LoadIncomeStatementFixture(*admin);
        char folder[] = "/tmp/ctb-standby.XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        standby = folder;
        Script("standby " + PrimaryFolder() + " " + standby);
    }
    static void TearDownTestSuite() {
        // Its slot on the primary goes with it.
        Script("remove " + standby);
        erpDb.reset();
    }

    void SetUp() override {
        CaptureLog();
        handle = db::Session::Default().Connect(erpDb->admin());
        database = std::make_unique<db::Database>("Data_Base");
        database->AttachHandle(handle);
        CaughtUp();
    }
    void TearDown() override {
        queries.reset();
        database.reset();
        db::Session::Default().Disconnect(handle);
        db::SetReportLog(nullptr);
    }

    // The replica's superuser (replay control) and the replica as the report names it.
    static db::ConnectionSettings StandbyAdmin() {
        db::ConnectionSettings admin = ctbtest::PostgresAdmin();
        admin.server = "postgresql:host=" + standby + " port=5432 dbname=postgres";
        return admin;
    }
    static std::string ReplicaServer() { return "postgresql:host=" + standby + " port=5432"; }

    // Until the replica has replayed everything the primary has written so far, as the report itself
    // waits for it (its wait ends the moment the replica has; the setting only bounds a hang). Its log
    // line is not one of the test's.
    void CaughtUp() {
        db::SetReportLog([](const std::string&) {});
        {
            ctbtest::ScopedSetting servers("CTB_REPORT_SERVERS", ReplicaServer());
            ctbtest::ScopedSetting wait("CTB_REPORT_REPLICA_WAIT", "600");
            auto primary = db::OpenConnection(erpDb->admin());
            EXPECT_TRUE(db::OpenCaughtUpReplica(*primary, "teste").connection) << "the replica caught up";
        }
        CaptureLog();
    }
    void CaptureLog() {
        db::SetReportLog([this](const std::string& line) {
            std::lock_guard lock(logMutex);
            log.push_back(line);
        });
    }

    static RunParameters March() { return {1, D(2024, 3, 1), D(2024, 3, 31), true}; }

    std::vector<std::string> Figures() { return ctbtest::FiguresOf(*queries); }
    std::vector<std::string> RunOnThePrimary() {
        EXPECT_TRUE(queries->Run(March()));
        return Figures();
    }
    // The lines of the log that name the server which served, since the last call.
    std::vector<std::string> Served() {
        std::lock_guard lock(logMutex);
        std::vector<std::string> served = log;
        log.clear();
        return served;
    }
    static bool AnyContains(const std::vector<std::string>& lines, const std::string& text) {
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    // A bank fee of company 1 in March: it changes the expense list and the net profit.
    void Post(db::Connection& c) {
        ctbtest::Put(c, "orbis_fin.movimento_bancario",
                     "sequencial_movimento_bancario, sequencial_conta_corrente, codigo_especie, "
                     "codigo_historico, data, valor, origem",
                     {91, 10, 2, 1, D(2024, 3, 16), 70.0, "M"});
    }
    void Unpost(db::Connection& c) {
        c.Execute("delete from orbis_fin.movimento_bancario where sequencial_movimento_bancario = 91", {});
    }

    static std::unique_ptr<ctbtest::TestDatabase> erpDb;
    static std::string standby;
    db::Handle handle = 0;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<IncomeStatementQueries> queries = std::make_unique<IncomeStatementQueries>();
    // Other tests write to the same cluster meanwhile, and the primary writes its log out a little after
    // a commit: a replica that can catch up is given all the time it needs (the wait ends as soon as it
    // has), so that only a replica that cannot is passed over.
    ctbtest::ScopedSetting longWait{"CTB_REPORT_REPLICA_WAIT", "120"};
    std::mutex logMutex;
    std::vector<std::string> log;
};

std::unique_ptr<ctbtest::TestDatabase> Replica::erpDb;
std::string Replica::standby;

TEST_F(Replica, ARunServedByTheReplicaGivesTheFiguresOfThePrimary) {
    const std::vector<std::string> primary = RunOnThePrimary();
    EXPECT_TRUE(Served().empty()) << "no replica set, nothing to tell";
    ctbtest::ScopedSetting servers("CTB_REPORT_SERVERS", ReplicaServer());
    ASSERT_TRUE(queries->Run(March()));
    EXPECT_EQ(Figures(), primary);
    const std::vector<std::string> served = Served();
    EXPECT_TRUE(AnyContains(served, "lido na réplica host=" + standby)) << ::testing::PrintToString(served);

    // A replica that does not answer is passed over for the next, and one out of recovery (here the
    // primary itself) is nobody's replica.
    ctbtest::ScopedSetting several("CTB_REPORT_SERVERS", "postgresql:host=/nonexistent port=5432 | " +
                                                             erpDb->admin().server + " | " + ReplicaServer());
    ASSERT_TRUE(queries->Run(March()));
    EXPECT_EQ(Figures(), primary);
    const std::vector<std::string> third = Served();
    EXPECT_TRUE(AnyContains(third, "a réplica host=/nonexistent port=5432 não atende"))
        << ::testing::PrintToString(third);
    EXPECT_TRUE(AnyContains(third, "não é uma réplica em recuperação")) << ::testing::PrintToString(third);
    EXPECT_TRUE(AnyContains(third, "lido na réplica host=" + standby)) << ::testing::PrintToString(third);
}

// With replay paused, the replica cannot have a posting committed after the pause: a run asked for
// after it reads on the primary and shows the posting; once replay goes on, the replica serves again.
TEST_F(Replica, AReplicaHeldBehindIsPassedOverForARunAskedForAfterANewPosting) {
    db::Connection& c = db::Session::Default().Get(handle);
    const std::vector<std::string> before = RunOnThePrimary();
    Post(c);
    const std::vector<std::string> after = RunOnThePrimary();
    Unpost(c);
    ASSERT_NE(after, before);

    auto replay = db::OpenConnection(StandbyAdmin());
    replay->Execute("select pg_wal_replay_pause()", {});
    // A pause is a request: replay stops at its next record, which the server tells once it has.
    while (replay->Execute("select pg_get_wal_replay_pause_state()", {}).rows.at(0).at(0).AsString() !=
           "paused") {
    }
    Post(c);
    {
        ctbtest::ScopedSetting servers("CTB_REPORT_SERVERS", ReplicaServer());
        {
            // Paused, it cannot catch up however long it is waited for.
            ctbtest::ScopedSetting wait("CTB_REPORT_REPLICA_WAIT", "0.2");
            Served();
            ASSERT_TRUE(queries->Run(March()));
            EXPECT_EQ(Figures(), after);
            const std::vector<std::string> served = Served();
            EXPECT_TRUE(AnyContains(served, "lido no servidor principal; nenhuma réplica alcançou"))
                << ::testing::PrintToString(served);
            EXPECT_FALSE(AnyContains(served, "lido na réplica")) << ::testing::PrintToString(served);
        }

        replay->Execute("select pg_wal_replay_resume()", {});
        CaughtUp();
        ASSERT_TRUE(queries->Run(March()));
        EXPECT_EQ(Figures(), after);
        EXPECT_TRUE(AnyContains(Served(), "lido na réplica"));
    }
    Unpost(c);
}

// Stops the replica as the expense step starts: the stock movement has been read there, the rest
// fails there.
class StopTheReplicaAtTheExpenses final : public ctb::income_statement::RunDriver {
public:
    explicit StopTheReplicaAtTheExpenses(std::string folder) : folder_(std::move(folder)) {}
    bool stopped = false;
    void StepStarting(const char* step) override {
        if (!stopped && std::string(step) == ctb::income_statement::kStepDespesas) {
            Script("stop " + folder_);
            stopped = true;
        }
    }
    void Await(const std::function<void()>& work) override { work(); }
    void StatementsRunOn(db::Connection&) override {}
    void StatementsDone() noexcept override {}

private:
    std::string folder_;
};

TEST_F(Replica, AReplicaStoppedDuringARunIsReplacedByThePrimaryWithTheSameFigures) {
    const std::vector<std::string> primary = RunOnThePrimary();
    ctbtest::ScopedSetting servers("CTB_REPORT_SERVERS", ReplicaServer());
    Served();
    StopTheReplicaAtTheExpenses driver(standby);
    // No error reaches the caller: the run is repeated on the primary.
    ASSERT_TRUE(queries->Run(March(), &driver));
    EXPECT_TRUE(driver.stopped);
    EXPECT_EQ(Figures(), primary);
    const std::vector<std::string> served = Served();
    EXPECT_TRUE(AnyContains(served, "lido na réplica")) << ::testing::PrintToString(served);
    EXPECT_TRUE(AnyContains(served, "falhou durante o relatório; repetido no servidor principal"))
        << ::testing::PrintToString(served);

    // The replica down from the start: the primary serves, and says why.
    ASSERT_TRUE(queries->Run(March()));
    EXPECT_EQ(Figures(), primary);
    EXPECT_TRUE(AnyContains(Served(), "não atende"));
    Script("standby " + PrimaryFolder() + " " + standby);
    CaughtUp();
}

// The rows behind a figure, as the preview opens them: read on the replica when it has caught up, and on
// the primary when the replica fails while they are read; the same rows and total either way, and the
// log says which server served.
TEST_F(Replica, AFiguresDetailIsReadOnTheReplicaAndOnThePrimaryWhenTheReplicaFailsAsItsRowsAreRead) {
    auto totalOfTheDetail = [&]() -> std::string {
        try {
            report_windows::TF_DetalheFigura detail;
            EXPECT_TRUE(detail.Abrir("DESCONTOS_CONCEDIDOS", March()));
            return detail.L_Total->text().toStdString();
        } catch (const std::exception& e) {
            return std::string("the detail failed: ") + e.what();
        }
    };
    const std::string onPrimary = totalOfTheDetail();
    ASSERT_NE(onPrimary.find("Total: "), std::string::npos) << onPrimary;
    ctbtest::ScopedSetting servers("CTB_REPORT_SERVERS", ReplicaServer());
    Served();
    EXPECT_EQ(totalOfTheDetail(), onPrimary);
    EXPECT_TRUE(AnyContains(Served(), "Detalhes: Descontos Concedidos a Clientes: lido na réplica"));

    // A table of the detail locked on the primary: the replica replays the lock and holds the detail's
    // statement there, which the replica's administrator then ends; the primary's lock goes right after,
    // so that the primary serves the rows.
    auto locker = db::OpenConnection(erpDb->admin());
    locker->ExecuteScript("begin; lock table orbis_fin.recebimento_titulo in access exclusive mode");
    // The lock's record reaches the replica with the next commit's: one is made at once.
    db::OpenConnection(erpDb->admin())->Execute("select txid_current()", {});
    std::atomic<bool> ended{false}, stop{false};
    std::thread watcher([&] {
        try {
            auto standbyAdmin = db::OpenConnection(StandbyAdmin());
            // Looks again, one round trip to the replica each, until the detail's statement waits there.
            while (!stop) {
                const db::ResultSet waiting =
                    standbyAdmin->Execute("select pid from pg_stat_activity where usename::text = :u and "
                                          "wait_event_type = 'Lock'",
                                          {db::Value(erpDb->admin().userName)});
                if (!waiting.rows.empty()) {
                    standbyAdmin->Execute("select pg_terminate_backend(cast(:pid as integer))",
                                          {waiting.rows[0][0]});
                    ended = true;
                    break;
                }
            }
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the replica's watcher failed: " << e.what();
        }
        locker->ExecuteScript("rollback");
    });
    const std::string afterTheFailure = totalOfTheDetail();
    stop = true;
    watcher.join();
    EXPECT_TRUE(ended) << "the detail's statement was never seen waiting on the replica";
    EXPECT_EQ(afterTheFailure, onPrimary);
    const std::vector<std::string> served = Served();
    EXPECT_TRUE(AnyContains(served, "Detalhes: Descontos Concedidos a Clientes: a réplica "))
        << ::testing::PrintToString(served);
    EXPECT_TRUE(AnyContains(served, " falhou; lido no servidor principal"))
        << ::testing::PrintToString(served);
    CaughtUp();
}

// The report's connection to the replica is the host's login with the host's role: what the ERP user may
// read and which companies it may see are the same there as on the primary.
TEST_F(Replica, TheAccessRulesOfThePrimaryHoldOnTheReplica) {
    ctbtest::ScopedSetting servers("CTB_REPORT_SERVERS", ReplicaServer());
    auto rules = [](db::Connection& c) {
        std::vector<std::string> seen;
        seen.push_back(c.Execute("select current_user::text", {}).rows.at(0).at(0).AsString());
        for (int company : {1, 2, 3})
            seen.push_back(c.Execute("select orbis.permissao_empresa(:e)", {db::Value(company)})
                               .rows.at(0)
                               .at(0)
                               .AsString());
        try {
            c.Execute("select count(*) from orbis_fin.titulo_receber", {});
            seen.push_back("reads the ERP's tables");
        } catch (const db::Error& e) {
            seen.push_back(std::string("refused: ") +
                           (std::string(e.what()).find("permission denied") != std::string::npos
                                ? "permission denied"
                                : e.what()));
        }
        return seen;
    };
    for (const bool roleEnabled : {false, true}) {
        SCOPED_TRACE(roleEnabled ? "with the role's password given" : "without the role");
        auto user = db::OpenConnection(erpDb->user());
        if (roleEnabled)
            user->Execute("select orbis.set_role_orbis_user(:p)", {db::Value(erpDb->rolePassword())});
        db::Replica replica = db::OpenCaughtUpReplica(*user, "teste");
        ASSERT_TRUE(replica.connection);
        const std::vector<std::string> onPrimary = rules(*user);
        EXPECT_EQ(rules(*replica.connection), onPrimary);
        EXPECT_EQ(onPrimary.back(), roleEnabled ? "reads the ERP's tables" : "refused: permission denied");
    }
}

// The host's unattended runs, as a scheduled job runs them: the report and a figure's detail are read on
// the replica, give what the primary gives, and their output names the server.
TEST_F(Replica, UnattendedRunsAndAFiguresDetailTellWhichServerServed) {
    char folder[] = "/tmp/ctb-replica-host.XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string work = folder;
    ctbtest::ScopedSetting server("CTB_SERVER", erpDb->user().server);
    ctbtest::ScopedSetting user("CTB_DB_USER", erpDb->user().userName);
    ctbtest::ScopedSetting password("CTB_DB_PASSWORD", erpDb->user().password);
    ctbtest::ScopedSetting role("CTB_ROLE_PASSWORD", erpDb->rolePassword());
    ctbtest::ScopedSetting module("CTB_MODULE", CTB_MODULE_PATH);
    unsetenv("CTB_SETTINGS");
    struct Output {
        int code;
        std::string out, err;
    };
    // Every argument is the test's own: a path under the test's folder, a figure's name.
    auto host = [&](const std::string& arguments, const std::string& name) {
        const std::string out = work + "/" + name + ".out", err = work + "/" + name + ".err";
        const int code = std::system((std::string(CTB_HOST_PATH) +
                                      " --batch --company 1 --from 2024-03-01 "
                                      "--to 2024-03-31 " +
                                      arguments + " >" + out + " 2>" + err)
                                         .c_str());
        auto text = [](const std::string& path) {
            std::ifstream in(path);
            std::stringstream all;
            all << in.rdbuf();
            return all.str();
        };
        return Output{code, text(out), text(err)};
    };
    const std::string explain = "--explain DESCONTOS_CONCEDIDOS --report " + work;
    const Output reportOnPrimary = host("--report " + work + "/primary.pdf", "report-primary");
    const Output detailOnPrimary = host(explain + "/primary.xlsx", "detail-primary");
    ASSERT_EQ(reportOnPrimary.code, 0) << reportOnPrimary.err;
    ASSERT_EQ(detailOnPrimary.code, 0) << detailOnPrimary.err;
    EXPECT_EQ(reportOnPrimary.err.find("réplica"), std::string::npos) << reportOnPrimary.err;

    ctbtest::ScopedSetting servers("CTB_REPORT_SERVERS", ReplicaServer());
    const Output report = host("--report " + work + "/replica.pdf", "report-replica");
    const Output detail = host(explain + "/replica.xlsx", "detail-replica");
    ASSERT_EQ(report.code, 0) << report.err;
    ASSERT_EQ(detail.code, 0) << detail.err;
    // The figures the host prints, under the line that names the file.
    auto figures = [](const std::string& out) {
        const std::size_t start = out.find("  Receita líquida");
        return start == std::string::npos ? std::string("(no figures) ") + out : out.substr(start);
    };
    EXPECT_EQ(figures(report.out), figures(reportOnPrimary.out));
    EXPECT_NE(
        report.err.find("ctb003: Demonstrativo do Resultado do Exercício: lido na réplica host=" + standby),
        std::string::npos)
        << report.err;
    EXPECT_NE(
        detail.err.find("ctb003: Detalhes: Descontos Concedidos a Clientes: lido na réplica host=" + standby),
        std::string::npos)
        << detail.err;
    const auto onReplica = ctbtest::ReadWorkbook(QString::fromStdString(work + "/replica.xlsx"));
    const auto onPrimary = ctbtest::ReadWorkbook(QString::fromStdString(work + "/primary.xlsx"));
    ASSERT_EQ(onReplica.size(), onPrimary.size());
    ASSERT_FALSE(onReplica.isEmpty());
    for (int i = 0; i < onReplica.size(); ++i) {
        EXPECT_EQ(onReplica[i].name, onPrimary[i].name);
        EXPECT_EQ(onReplica[i].cells.keys(), onPrimary[i].cells.keys());
        for (const QString& cell : onReplica[i].cells.keys())
            EXPECT_EQ(onReplica[i].cells[cell].value, onPrimary[i].cells[cell].value) << cell.toStdString();
    }

    // The log says where the run read when no replica served, and the time it actually waited; a password
    // in the list is refused, as in SERVER NAME, and never shown.
    struct Case {
        std::string servers;
        bool runs;
        std::string said;
    };
    const Case cases[] = {
        {"|||", true,
         "ctb003: Demonstrativo do Resultado do Exercício: lido no servidor principal; CTB_REPORT_SERVERS "
         "não "
         "lista nenhuma réplica\n"},
        {"postgresql:host=" + work + " port=5432 dbname=erp", true,
         "ctb003: Demonstrativo do Resultado do Exercício: lido no servidor principal; nenhuma réplica "
         "atendeu\n"},
        {ReplicaServer() + " password=segredo-da-replica", false,
         "CTB_REPORT_SERVERS não pode conter a senha: retire \"password=...\" dele; as réplicas usam a senha "
         "de CTB_DB_PASSWORD."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.servers);
        ctbtest::ScopedSetting listed("CTB_REPORT_SERVERS", c.servers);
        const Output run = host("--report " + work + "/caso.pdf", "case");
        EXPECT_EQ(run.code == 0, c.runs) << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find(" ms"), std::string::npos) << run.err;
        EXPECT_EQ((run.out + run.err).find("segredo"), std::string::npos);
    }
    std::filesystem::remove_all(work);
}

} // namespace
