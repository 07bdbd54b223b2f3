// Faults of the database while the income statement runs, through the window and through the unattended
// export: the server session killed in the middle of each statement, the server stopped, a SQLite file
// locked by another writer, damaged or in a folder that became read-only. After each the error reaches the
// error handler (or the caller's code and message), nothing claims success, the user reads the ERP's
// message (never the server's raw text), and after reconnecting the same window gives the same figures as
// before.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "erp_session.h"
#include "fixture.h"
#include "modal_helpers.h"
#include "module/errors/erro_dialog.h"
#include "module/host/module_application.h"
#include "module/host/module_lifecycle.h"
#include "module/reports/income_statement/income_statement_window.h"
#include "module/reports/output/preview_window.h"
#include "module_loader.h"
#include "platform/db/error.h"
#include "platform/db/sqlite_cancellable_vfs.h"
#include "platform/report/page_list.h"
#include "platform/report/report_viewer.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/exception_routing.h"
#include "platform/ui/num_edit.h"
#include "platform/ui/progress_run.h"
#include "preview_run.h"
#include "test_database.h"

namespace {

using report_windows::TF_RDemonstrativoResultadoExercicio;

// What the user reads for a lost connection, whichever connection it was and whether or not any other
// could still reach the server.
const std::string kConnectionLost =
    "A conexão com o banco de dados foi perdida. Verifique a rede e o servidor e tente novamente.";
// What the user reads when another session's lock outlasted the wait.
const std::string kBusy = "O banco de dados está ocupado por outra operação. Tente novamente em instantes.";

bool SaysTheConnectionWasLost(const std::string& message) {
    return message == kConnectionLost;
}

// Watches the server, on a connection of its own, until a backend of `user` waits for a lock inside a
// statement; then hands its process id and statement to `act` once.
class WhenBlocked {
public:
    WhenBlocked(std::string user, std::function<void(db::Connection& superuser, long pid)> act)
        : thread_([this, user = std::move(user), act = std::move(act)] {
              try {
                  auto watcher = db::OpenConnection(ctbtest::PostgresAdmin());
                  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
                  const auto blocked = [&] {
                      return watcher->Execute("select pid, query from pg_stat_activity where "
                                              "usename::text = :u and wait_event_type = 'Lock'",
                                              {db::Value(user)});
                  };
                  while (!stop_ && std::chrono::steady_clock::now() < giveUp) {
                      db::ResultSet r = blocked();
                      // The server copies the sessions' statements once per read but their waits live,
                      // so the first sight of a wait may come with the statement before it. Read again:
                      // this copy is taken while the session is already waiting in its statement.
                      if (!r.rows.empty())
                          r = blocked();
                      if (!r.rows.empty()) {
                          {
                              std::lock_guard lock(mutex_);
                              statement_ = r.rows[0][1].AsString();
                          }
                          acted_ = true;
                          act(*watcher, static_cast<long>(r.rows[0][0].AsFloat()));
                          return;
                      }
                      std::this_thread::sleep_for(std::chrono::milliseconds(20));
                  }
              } catch (const std::exception& e) {
                  std::lock_guard lock(mutex_);
                  statement_ = std::string("watcher failed: ") + e.what();
              }
          }) {}
    ~WhenBlocked() {
        stop_ = true;
        thread_.join();
    }
    bool Acted() const { return acted_; }
    std::string Statement() const {
        std::lock_guard lock(mutex_);
        return statement_;
    }

private:
    std::atomic<bool> stop_{false}, acted_{false};
    mutable std::mutex mutex_;
    std::string statement_;
    std::thread thread_;
};

// An administrator's transaction holding `table` (by default so that even a statement reading it waits
// inside the server).
class TableHeld {
public:
    TableHeld(const db::ConnectionSettings& admin, const std::string& table,
              const std::string& mode = "access exclusive")
        : c_(db::OpenConnection(admin)) {
        // Should the watcher miss the run, the server ends this session instead of holding the test.
        c_->ExecuteScript("set idle_in_transaction_session_timeout = '90s'; begin; lock table " + table +
                          " in " + mode + " mode");
    }
    ~TableHeld() {
        try {
            c_->ExecuteScript("rollback");
        } catch (const db::Error&) {
            // The server went away with the lock.
        }
    }

private:
    std::unique_ptr<db::Connection> c_;
};

// Another program's write transaction on one file of a SQLite ERP database, until the object goes.
class FileHeld {
public:
    explicit FileHeld(const std::string& file) {
        EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db_, "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db_);
    }
    ~FileHeld() {
        sqlite3_exec(db_, "rollback", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }
    FileHeld(const FileHeld&) = delete;
    FileHeld& operator=(const FileHeld&) = delete;

private:
    sqlite3* db_ = nullptr;
};

// Another program holding every read mark of a schema's write-ahead log (the byte locks of its shared-
// memory file), as a process that crashed holding them, or misbehaves, would: a new read of that schema
// cannot begin, and the engine retries on its own, then gives up with "locking protocol". The locks are
// taken by a child process, since locks of this kind never conflict within one process.
class ReadMarksHeld {
public:
    explicit ReadMarksHeld(const std::string& shm) {
        int ready[2], release[2];
        EXPECT_EQ(pipe(ready), 0);
        EXPECT_EQ(pipe(release), 0);
        child_ = fork();
        if (child_ == 0) {
            close(ready[0]);
            close(release[1]);
            const int fd = open(shm.c_str(), O_RDWR);
            // The read-mark locks: bytes 123 to 127 of the shared-memory file.
            struct flock lock {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            lock.l_start = 123;
            lock.l_len = 5;
            const char held = fd >= 0 && fcntl(fd, F_SETLK, &lock) == 0 ? '1' : '0';
            (void)!write(ready[1], &held, 1);
            char any;
            (void)!read(release[0], &any, 1); // until the test lets go (or ends)
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        release_ = release[1];
        char held = '0';
        EXPECT_EQ(read(ready[0], &held, 1), 1);
        close(ready[0]);
        EXPECT_EQ(held, '1') << "the read marks of " << shm << " could not be taken";
    }
    ~ReadMarksHeld() {
        close(release_);
        int status = 0;
        waitpid(child_, &status, 0);
    }
    ReadMarksHeld(const ReadMarksHeld&) = delete;
    ReadMarksHeld& operator=(const ReadMarksHeld&) = delete;

private:
    pid_t child_ = -1;
    int release_ = -1;
};

void Terminate(db::Connection& superuser, long pid) {
    superuser.Execute("select pg_terminate_backend(cast(:pid as integer))",
                      {db::Value(static_cast<std::int64_t>(pid))});
}

class DatabaseFaults : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        CreateDatabase();
        // In write-ahead-log mode no writer holds a reader: the file a run is held by keeps the older mode.
        if (erpDb->engine() == db::Engine::SQLite)
            ctbtest::UseRollbackJournal(*erpDb, "orbis_mat");
    }
    static void CreateDatabase() {
        erpDb = std::make_unique<ctbtest::TestDatabase>(ctbtest::EngineUnderTest());
        auto admin = db::OpenConnection(erpDb->admin());
        ctbtest::LoadIncomeStatementFixture(*admin);
    }
    static void TearDownTestSuite() { erpDb.reset(); }

    void SetUp() override {
        if (!erpDb)
            GTEST_SKIP() << "not a fault of this engine";
        module::StartUp();
        Reconnect();
        window = new TF_RDemonstrativoResultadoExercicio(
            module::ModuleApplication::Instance().ApplicationWindow());
        window->show();
        window->Edt_DataInicial->SetDate(QDate(2024, 3, 1));
        window->Edt_DataFinal->SetDate(QDate(2024, 3, 31));
        ASSERT_TRUE(RunUnattended(before)) << message;
        beforePages = Preview();
        ASSERT_GT(beforePages.size(), 20);
        ASSERT_TRUE(errors.empty()) << errors.front();
    }

    void TearDown() override {
        if (!erpDb)
            return;
        delete window.data();
        module::Finish();
        session.reset();
    }

    // As the host does after a lost connection: a new session handed to the module, the old one dropped.
    // `beforeSync` does what the host does on the new session before handing it over.
    void Reconnect(const std::function<void(host::ErpSession&)>& beforeSync = {}) {
        auto fresh =
            std::make_unique<host::ErpSession>(host::HostSettings{erpDb->user(), erpDb->rolePassword()});
        fresh->SetCurrentCompany(1);
        if (beforeSync)
            beforeSync(*fresh);
        struct CollectErrors {
            DatabaseFaults* test;
            // Errors of the windows are collected here instead of the module's error dialog, each with
            // the text the dialog would show for it at that moment.
            ~CollectErrors() {
                ui::SetExceptionHandler([t = test](QObject*, const std::exception& e) {
                    t->errors.push_back(e.what());
                    t->shown.push_back(errors::TF_Erro::UserMessage(e.what()).toStdString());
                });
            }
        } collect{this};
        module::SyncWithHost(fresh->handle());
        session = std::move(fresh);
    }

    QStringList Preview() { return ctbtest::PreviewPageTexts(window->B_Visualiza, errors); }

    // The host's unattended export of the same choices into a file of the test's folder.
    bool RunUnattended(CTB003_ResultadoPDF& result) {
        const QByteArray path = pdf().toUtf8();
        CTB003_PedidoPDF request{1, db::EncodeDateTime(2024, 3, 1).days, db::EncodeDateTime(2024, 3, 31).days,
                                 0, path.constData()};
        result = {};
        return module::WriteIncomeStatementPdf(request, &result, message, technical) == CTB003_OK;
    }
    QString pdf() const { return dir.filePath("ctb003.pdf"); }

    // A run after the fault is gone: the same pages in the window and the same figures unattended.
    void ExpectTheSameFiguresAsBefore(const std::string& fault) {
        SCOPED_TRACE(fault);
        errors.clear();
        const QStringList pages = Preview();
        EXPECT_TRUE(pages == beforePages) << pages.size() << " texts instead of " << beforePages.size()
                                          << ": " << pages.mid(0, 12).join(" | ").toStdString();
        CTB003_ResultadoPDF after{};
        ASSERT_TRUE(RunUnattended(after)) << message;
        EXPECT_EQ(after.receitaLiquida, before.receitaLiquida);
        EXPECT_EQ(after.cmv, before.cmv);
        EXPECT_EQ(after.lucroBrutoAtualizado, before.lucroBrutoAtualizado);
        EXPECT_EQ(after.totalDespesas, before.totalDespesas);
        EXPECT_EQ(after.lucroLiquido, before.lucroLiquido);
        EXPECT_EQ(after.paginas, before.paginas);
        EXPECT_TRUE(errors.empty()) << errors.front();
    }

    // Whatever a fault puts in front of the user or into the log never carries a password.
    void ExpectNoSecretIn(const std::string& text) {
        for (const std::string& secret : {erpDb->user().password, erpDb->rolePassword()})
            EXPECT_EQ(text.find(secret), std::string::npos) << text;
    }

    // A failed run through both paths: the handler got exactly one error, the preview never opened, the
    // caller got the error code and the message, and no file claims to hold the report.
    // `expectedShown`, when given, is the whole text the error dialog shows.
    void ExpectTheWindowRunFails(const std::string& fault, const std::string& expected,
                                 const std::string& expectedShown = {}) {
        SCOPED_TRACE(fault);
        QFile::remove(pdf());
        errors.clear();
        shown.clear();
        EXPECT_TRUE(Preview().isEmpty());
        ASSERT_EQ(errors.size(), 1u);
        ASSERT_EQ(shown.size(), 1u);
        if (!expected.empty()) {
            EXPECT_NE(errors[0].find(expected), std::string::npos) << errors[0];
        }
        if (!expectedShown.empty()) {
            EXPECT_EQ(shown[0], expectedShown) << errors[0];
        }
        ExpectNoSecretIn(errors[0]);
        ExpectNoSecretIn(shown[0]);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->B_Visualiza->isEnabled());
    }
    void ExpectTheUnattendedRunFails(const std::string& fault, const std::string& expected) {
        ExpectTheUnattendedRunFails(
            fault, [&](const std::string& m) { return m.find(expected) != std::string::npos; });
    }
    void ExpectTheUnattendedRunFails(const std::string& fault,
                                     const std::function<bool(const std::string&)>& expected) {
        SCOPED_TRACE(fault);
        QFile::remove(pdf());
        CTB003_ResultadoPDF result{};
        EXPECT_FALSE(RunUnattended(result));
        EXPECT_TRUE(expected(message)) << message << " / " << technical;
        EXPECT_FALSE(technical.empty());
        // The raw text goes to the log, not to the user.
        EXPECT_NE(technical, message);
        ExpectNoSecretIn(message);
        ExpectNoSecretIn(technical);
        EXPECT_FALSE(QFile::exists(pdf()));
    }

    static std::unique_ptr<ctbtest::TestDatabase> erpDb;
    std::unique_ptr<host::ErpSession> session;
    QPointer<TF_RDemonstrativoResultadoExercicio> window;
    std::vector<std::string> errors, shown;
    CTB003_ResultadoPDF before{};
    QStringList beforePages;
    std::string message, technical;
    QTemporaryDir dir;
};

std::unique_ptr<ctbtest::TestDatabase> DatabaseFaults::erpDb;

// A table only that figure group of the chain reads, and the beginnings of the texts of the statements
// that read it (the server keeps only the first kilobyte of a text): the stock list's stock and purchase
// arms (the stock as the balances at each date), the expense list, the gross-profit block's branches of
// customers.
struct Step {
    const char* table;
    std::vector<const char*> statementWords;
};
const Step kSteps[] = {
    {"orbis_mat.familia", {"/* One row per stocked item", "/* SALDOS:", "/* COMPRAS:"}},
    {"orbis_ger.objeto_custo", {"select despesas.codigo_empenho"}},
    {"orbis_fin.cliente",
     {"/* DEVOLUCAO VENDAS:", "/* BAIXA TIPO CANCELAMENTO:", "/* ABATIMENTOS",
      "/* LIQUIDACOES - RECEBER:", "/* OUTRAS RECEITAS:", "/* LIQUIDACOES - ADTO CLIENTES"}}};

bool BeginsWithOneOf(const std::string& statement, const std::vector<const char*>& words) {
    const std::size_t first = statement.find_first_not_of(" \n");
    return std::any_of(words.begin(), words.end(), [&](const char* word) {
        return first != std::string::npos && statement.compare(first, std::strlen(word), word) == 0;
    });
}

// The administrator kills the session while the statement runs: it is held on a lock the administrator
// takes first, so that the kill surely lands inside that statement.
TEST_F(DatabaseFaults, PostgresSessionTerminatedWhileEachStatementRuns) {
    if (erpDb->engine() != db::Engine::PostgreSQL)
        GTEST_SKIP() << "a server engine's fault";
    for (const Step& step : kSteps) {
        for (bool unattended : {false, true}) {
            const std::string fault = std::string(step.table) + (unattended ? ", unattended" : ", window");
            {
                TableHeld held(erpDb->admin(), step.table);
                WhenBlocked killer(erpDb->erpUser().name, Terminate);
                if (unattended)
                    ExpectTheUnattendedRunFails(fault, SaysTheConnectionWasLost);
                else
                    ExpectTheWindowRunFails(fault, "terminating connection", kConnectionLost);
                EXPECT_TRUE(killer.Acted()) << fault;
                EXPECT_TRUE(BeginsWithOneOf(killer.Statement(), step.statementWords))
                    << fault << ": " << killer.Statement();
            }
            Reconnect();
            ExpectTheSameFiguresAsBefore(fault);
        }
    }
}

// The last statement of the chain reads nothing of its own to hold it by; the session dies as it starts.
TEST_F(DatabaseFaults, PostgresSessionTerminatedAsTheLastStatementStarts) {
    if (erpDb->engine() != db::Engine::PostgreSQL)
        GTEST_SKIP() << "a server engine's fault";
    auto superuser = db::OpenConnection(ctbtest::PostgresAdmin());
    db::Query& lastButOne = window->Queries().Qr_LucroBrutoAtualizado;
    const long pid =
        static_cast<long>(session->connection().Execute("select pg_backend_pid()", {}).rows[0][0].AsFloat());
    lastButOne.AfterOpen = [&](db::Query&) { Terminate(*superuser, pid); };
    ExpectTheWindowRunFails("Qr_LucroLiquido", "", kConnectionLost);
    lastButOne.AfterOpen = nullptr;
    Reconnect();
    ExpectTheSameFiguresAsBefore("Qr_LucroLiquido");
}

class ServerStopped : public DatabaseFaults {
protected:
    // The server is stopped for real, so these runs have a cluster of their own.
    static void SetUpTestSuite() {
        if (ctbtest::EngineUnderTest() != db::Engine::PostgreSQL)
            return;
        cluster = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/ctb-stop.XXXXXX");
        const std::string conninfo = Cluster("start");
        const char* shared = std::getenv("CTB_TEST_PG");
        previous = shared ? shared : "";
        // The watcher and the test database use this cluster's superuser until the suite ends.
        setenv("CTB_TEST_PG", conninfo.c_str(), 1);
        CreateDatabase();
        // The test clusters commit without waiting for the log: what is not yet written would go with the
        // stop, and the data is not what this test is about.
        db::OpenConnection(ctbtest::PostgresAdmin())->ExecuteScript("checkpoint");
    }
    static void TearDownTestSuite() {
        erpDb.reset();
        if (cluster) {
            Cluster("stop");
            setenv("CTB_TEST_PG", previous.c_str(), 1);
        }
        cluster.reset();
    }
    static std::string Cluster(const char* command) {
        QProcess p;
        p.start(CTB_SOURCE_DIR "/scripts/pg-cluster", {command, cluster->path()});
        p.waitForFinished(120000);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return p.readAllStandardOutput().trimmed().toStdString();
    }
    static void StopImmediately(db::Connection&, long) {
        const std::string data = cluster->path().toStdString() + "/data";
        const std::string command = (geteuid() == 0 ? "runuser -u postgres -- " : "") +
                                    std::string("/usr/lib/postgresql/15/bin/pg_ctl -D ") + data +
                                    " -m immediate -w stop > /dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    static std::unique_ptr<QTemporaryDir> cluster;
    static std::string previous;
};
std::unique_ptr<QTemporaryDir> ServerStopped::cluster;
std::string ServerStopped::previous;

TEST_F(ServerStopped, PostgresServerStoppedImmediatelyDuringARun) {
    for (bool unattended : {false, true}) {
        const std::string fault = unattended ? "unattended" : "window";
        {
            TableHeld held(erpDb->admin(), "orbis_ger.objeto_custo");
            WhenBlocked stopper(erpDb->erpUser().name, StopImmediately);
            if (unattended)
                ExpectTheUnattendedRunFails(fault, SaysTheConnectionWasLost);
            else
                ExpectTheWindowRunFails(fault, "", kConnectionLost);
            EXPECT_TRUE(stopper.Acted());
        }
        Cluster("start");
        Reconnect();
        ExpectTheSameFiguresAsBefore(fault);
    }
}

// ---- SQLite: the files of the database ----

std::filesystem::path FolderOf(const db::ConnectionSettings& settings) {
    return settings.server.substr(std::string("sqlite:").size());
}

// Another program holds the file of one schema (in rollback-journal mode, where a writer holds readers) in
// a write that does not end: the run waits for the lock timeout, then fails with the ERP's message; it
// never hangs.
TEST_F(DatabaseFaults, SqliteFileLockedByAnotherWriter) {
    if (erpDb->engine() != db::Engine::SQLite)
        GTEST_SKIP() << "a file engine's fault";
    {
        ctbtest::ScopedSetting shortWait("CTB_LOCK_TIMEOUT", "1");
        Reconnect(); // connections read the setting as they open
        FileHeld writer((FolderOf(erpDb->user()) / "orbis_mat.db").string());
        ExpectTheWindowRunFails("locked, window", "database is locked", kBusy);
        ExpectTheUnattendedRunFails("locked, unattended", [](const std::string& m) { return m == kBusy; });
        EXPECT_NE(technical.find("database is locked"), std::string::npos) << technical;
    }
    Reconnect();
    ExpectTheSameFiguresAsBefore("locked");
}

// Another program holds the read marks of a schema's write-ahead log. The engine's own wait for them ends
// at "Cancelar" (the run stops, no message), and when nobody cancels, the run fails with the ERP's message
// for a busy database, not the engine's "locking protocol".
TEST_F(DatabaseFaults, SqliteReadMarksHeldByAnotherProgram) {
    if (erpDb->engine() != db::Engine::SQLite)
        GTEST_SKIP() << "a file engine's fault";
    {
        const std::string shm = (FolderOf(erpDb->user()) / "orbis_fin.db-shm").string();
        ASSERT_TRUE(std::filesystem::exists(shm));
        ReadMarksHeld marks(shm);

        const std::uint64_t cutShortBefore = db::SqlitePausesCutShort();
        const std::uint64_t pausesBefore = db::SqlitePausesTaken();
        bool cancelled = false;
        // Once a statement of the run waits in the engine's own retries, the user cancels.
        ctbtest::When(
            [&] { return ui::ProgressRun::AnyAwaiting() && db::SqlitePausesTaken() > pausesBefore; },
            [&] {
                ctbtest::WhenModal(ctbtest::IsProgressWindow, [&](QWidget* progress) {
                    QTest::mouseClick(static_cast<ui::ProgressWindow*>(progress)->B_Cancelar, Qt::LeftButton);
                    cancelled = true;
                });
            });
        errors.clear();
        EXPECT_TRUE(Preview().isEmpty());
        EXPECT_TRUE(cancelled);
        EXPECT_TRUE(errors.empty()) << "a cancelled run says nothing: " << errors.front();
        EXPECT_GT(db::SqlitePausesCutShort(), cutShortBefore)
            << "the engine's wait did not end at the cancel";

        ExpectTheWindowRunFails("read marks held, window", "locking protocol", kBusy);
    }
    Reconnect();
    ExpectTheSameFiguresAsBefore("read marks held");
}

// The server's side of the same fault: another session holds a table the run reads for longer than the
// lock timeout. The run gives up instead of waiting without end, and the user reads the same message.
TEST_F(DatabaseFaults, PostgresTableLockedByAnotherSessionLongerThanTheLockTimeout) {
    if (erpDb->engine() != db::Engine::PostgreSQL)
        GTEST_SKIP() << "a server engine's fault";
    {
        ctbtest::ScopedSetting shortWait("CTB_LOCK_TIMEOUT", "1");
        Reconnect();
        TableHeld held(erpDb->admin(), "orbis_mat.familia");
        ExpectTheWindowRunFails("locked, window", "canceling statement due to lock timeout", kBusy);
        ExpectTheUnattendedRunFails("locked, unattended", [](const std::string& m) { return m == kBusy; });
        EXPECT_NE(technical.find("lock timeout"), std::string::npos) << technical;
    }
    Reconnect();
    ExpectTheSameFiguresAsBefore("locked");
}

// Rows in the hand-over table, as the host's session sees them.
std::int64_t HandOverRows(const host::ErpSession& session) {
    return static_cast<std::int64_t>(
        session.connection().Execute("select count(*) from orbis.orbis_session", {}).rows[0][0].AsFloat());
}

// A long report reading (its transaction open on a connection of its own) while the host connects: the
// hand-over rows are written and taken by the module as usual, and the run after it is right.
TEST_F(DatabaseFaults, AnOpenReadDoesNotHoldTheHostsHandOver) {
    ctbtest::ScopedSetting shortWait("CTB_LOCK_TIMEOUT", "1");
    host::ErpSession reading(host::HostSettings{erpDb->user(), erpDb->rolePassword()});
    db::Connection& reader = reading.connection();
    reader.ExecuteScript("begin");
    reader.Execute("select count(*) from orbis.orbis_session", {});
    reader.Execute("select count(*) from orbis_mat.familia", {});
    ASSERT_TRUE(reader.InTransaction());
    std::int64_t written = -1;
    try {
        Reconnect([&](host::ErpSession& fresh) {
            host::WriteHandOver(fresh.connection(), {erpDb->user().server, erpDb->user().userName, 1, 1});
            written = HandOverRows(fresh);
        });
    } catch (const db::Error& e) {
        ADD_FAILURE() << "the hand-over failed: " << e.what();
    }
    EXPECT_EQ(written, 4);
    EXPECT_EQ(HandOverRows(*session), 0) << "the module did not take the hand-over";
    EXPECT_TRUE(reader.InTransaction());
    ExpectTheSameFiguresAsBefore("hand-over during a read");
}

// The other way round: another program writing into the hand-over's file or table (its write not yet
// committed) holds no report. The host's hand-over does wait for it, no longer than the lock timeout, and
// that failure reads as the ERP's message for a busy database.
TEST_F(DatabaseFaults, AWriterHoldsNoReportAndAHandOverItHoldsReadsAsBusy) {
    ctbtest::ScopedSetting shortWait("CTB_LOCK_TIMEOUT", "1");
    std::unique_ptr<TableHeld> pgWriter;
    std::unique_ptr<FileHeld> sqliteWriter;
    if (erpDb->engine() == db::Engine::PostgreSQL)
        pgWriter = std::make_unique<TableHeld>(erpDb->admin(), "orbis.orbis_session", "share");
    else
        sqliteWriter = std::make_unique<FileHeld>((FolderOf(erpDb->user()) / "orbis.db").string());
    ExpectTheSameFiguresAsBefore("a writer holds the hand-over's table");
    std::string raw;
    try {
        host::ErpSession other(host::HostSettings{erpDb->user(), erpDb->rolePassword()});
        host::WriteHandOver(other.connection(), {erpDb->user().server, erpDb->user().userName, 1, 1});
        ADD_FAILURE() << "the hand-over wrote past another session's lock";
    } catch (const db::Error& e) {
        raw = e.what();
    }
    EXPECT_TRUE(raw.find("database is locked") != std::string::npos ||
                raw.find("canceling statement due to lock timeout") != std::string::npos)
        << raw;
    EXPECT_EQ(errors::TF_Erro::UserMessage(raw).toStdString(), kBusy) << raw;
}

// The pages of one schema's file damaged behind the module's back (a disk fault, a bad copy).
TEST_F(DatabaseFaults, SqliteFileWithDamagedPages) {
    if (erpDb->engine() != db::Engine::SQLite)
        GTEST_SKIP() << "a file engine's fault";
    const std::filesystem::path file = FolderOf(erpDb->user()) / "orbis_mat.db";
    std::string original;
    {
        std::ifstream in(file, std::ios::binary);
        original.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::size_t pageSize =
        (static_cast<unsigned char>(original[16]) << 8) | static_cast<unsigned char>(original[17]);
    ASSERT_GT(original.size(), 2 * pageSize);
    std::string damaged = original;
    // Every page but the first (the schema) overwritten; the change counter moved on, as any writer does,
    // so that open connections drop what they cached.
    std::fill(damaged.begin() + static_cast<std::ptrdiff_t>(pageSize), damaged.end(), '\x5a');
    damaged[27] = static_cast<char>(damaged[27] + 1);
    auto write = [&](const std::string& bytes) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    };
    write(damaged);
    ExpectTheWindowRunFails("damaged, window", "malformed");
    ExpectTheUnattendedRunFails("damaged, unattended", "O arquivo do banco de dados está danificado");
    original[27] = static_cast<char>(damaged[27] + 1);
    write(original);
    Reconnect();
    ExpectTheSameFiguresAsBefore("damaged");
}

// The database's folder turns read-only while the module is connected (a share remounted, a disk
// protected): as root only a read-only mount says no, so root mounts one over the folder.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::filesystem::path folder) : folder_(std::move(folder)) {
        if (geteuid() == 0) {
            mounted_ =
                mount(folder_.c_str(), folder_.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
                mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
        } else {
            std::filesystem::permissions(folder_, std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::remove);
        }
        readOnly_ = access(folder_.c_str(), W_OK) != 0;
    }
    ~ReadOnlyFolder() {
        if (mounted_)
            umount2(folder_.c_str(), MNT_DETACH);
        else if (geteuid() != 0)
            std::filesystem::permissions(folder_, std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add);
    }
    bool ReadOnly() const { return readOnly_; }

private:
    std::filesystem::path folder_;
    bool mounted_ = false, readOnly_ = false;
};

// Reading needs no write: the runs go on with the same figures. The host's next hand-over, which removes
// its rows, fails with the database's text; nothing is left half-done, and once the folder is writable
// again a new connection gives the same figures.
TEST_F(DatabaseFaults, SqliteFolderBecameReadOnly) {
    if (erpDb->engine() != db::Engine::SQLite)
        GTEST_SKIP() << "a file engine's fault";
    {
        ReadOnlyFolder readOnly(FolderOf(erpDb->user()));
        ASSERT_TRUE(readOnly.ReadOnly());
        errors.clear();
        EXPECT_EQ(Preview(), beforePages);
        CTB003_ResultadoPDF result{};
        ASSERT_TRUE(RunUnattended(result)) << message;
        EXPECT_EQ(result.lucroLiquido, before.lucroLiquido);
        EXPECT_TRUE(QFile::exists(pdf()));
        try {
            Reconnect();
            ADD_FAILURE() << "the hand-over wrote into a read-only folder";
        } catch (const db::Error& e) {
            EXPECT_NE(std::string(e.what()).find("readonly database"), std::string::npos) << e.what();
        }
        // The host dropped the session it handed over: the module says so instead of using it.
        ExpectTheWindowRunFails("read-only, after the failed hand-over", "Invalid database handle");
    }
    Reconnect();
    ExpectTheSameFiguresAsBefore("read-only");
}

// ---- Both engines: whatever the run reads, held past the lock wait ----

// The files of a SQLite ERP database, one per schema.
constexpr const char* kSchemaFiles[] = {"main",      "orbis",     "orbis_fis", "orbis_mat",
                                        "orbis_fin", "orbis_ven", "orbis_nfe", "orbis_ger"};

// A database of its own where every schema file keeps the older journal mode, so that another program's
// write holds the run's reads of any of them.
class HeldDuringARun : public DatabaseFaults {
protected:
    static void SetUpTestSuite() {
        CreateDatabase();
        if (erpDb->engine() == db::Engine::SQLite)
            for (const char* schema : kSchemaFiles)
                ctbtest::UseRollbackJournal(*erpDb, schema);
    }

    // The tables of the ERP's schemas on the server; the schema files on SQLite.
    std::vector<std::string> Holdable() const {
        std::vector<std::string> all;
        if (erpDb->engine() == db::Engine::SQLite) {
            all.assign(std::begin(kSchemaFiles), std::end(kSchemaFiles));
            return all;
        }
        auto admin = db::OpenConnection(erpDb->admin());
        for (const auto& row : admin
                                   ->Execute("select table_schema || '.' || table_name from "
                                             "information_schema.tables where table_schema like 'orbis%' "
                                             "order by 1",
                                             {})
                                   .rows)
            all.push_back(row[0].AsString());
        return all;
    }
    std::unique_ptr<FileHeld> HoldFile(const std::string& schema) const {
        return std::make_unique<FileHeld>((FolderOf(erpDb->user()) / (schema + ".db")).string());
    }
};

// Every table of the ERP's schemas (every schema file on SQLite) held by another session or program past
// the lock wait, once the module has its session: wherever the run reads it, the error dialog and the
// unattended export's message say that the database is busy, and never pass on the engine's text.
TEST_F(HeldDuringARun, EveryTableTheRunReadsGivesTheBusyMessage) {
    // Tables a run has no reason to read: the session's and the accounting's own, and stock movements,
    // which the balances stand for. Holding them leaves the run as it was.
    const std::set<std::string> unread = {"main",
                                          "orbis.ajuste_relogio",
                                          "orbis.mensagem_erro",
                                          "orbis.orbis_session",
                                          "orbis.senha_papel",
                                          "orbis_fis.inconsistencia_contabilizacao",
                                          "orbis_fis.inconsistencia_pendente",
                                          "orbis_fis.lancamento_contabil",
                                          "orbis_fis.lote_contabil",
                                          "orbis_mat.movimento_estoque"};
    ctbtest::ScopedSetting shortWait("CTB_LOCK_TIMEOUT", "0.2");
    Reconnect();
    const bool pg = erpDb->engine() == db::Engine::PostgreSQL;
    auto runWhileHeld = [&](const std::vector<std::string>& tables) {
        std::vector<std::unique_ptr<TableHeld>> heldTables;
        std::vector<std::unique_ptr<FileHeld>> heldFiles;
        for (const std::string& table : tables)
            pg ? heldTables.push_back(std::make_unique<TableHeld>(erpDb->admin(), table))
               : heldFiles.push_back(HoldFile(table));
        errors.clear();
        shown.clear();
        const bool previewed = !Preview().isEmpty();
        CTB003_ResultadoPDF result{};
        const bool exported = RunUnattended(result);
        return std::pair(previewed, exported);
    };
    int read = 0;
    for (const std::string& table : Holdable()) {
        SCOPED_TRACE(table);
        const auto [previewed, exported] = runWhileHeld({table});
        if (!previewed) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0], kBusy) << errors[0];
        }
        if (!exported) {
            EXPECT_EQ(message, kBusy) << technical;
        }
        // The company list is read as the window opens, before the run: the export reads it itself.
        const bool readByTheRun = !exported;
        EXPECT_EQ(readByTheRun, !unread.count(table));
        read += readByTheRun;
    }
    EXPECT_GT(read, 0);
    // The ERP's own message table held as well: the answer does not wait for it.
    const auto [previewed, exported] =
        runWhileHeld(pg ? std::vector<std::string>{"orbis_mat.familia", "orbis.mensagem_erro"}
                        : std::vector<std::string>{"orbis_mat", "orbis"});
    EXPECT_FALSE(previewed);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], kBusy) << errors[0];
    EXPECT_FALSE(exported);
    EXPECT_EQ(message, kBusy) << technical;
}

} // namespace
