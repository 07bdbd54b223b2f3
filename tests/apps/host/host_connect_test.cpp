// "Conectar" waits behind the same progress window as a report run, and "Cancelar" ends each of its waits:
// another program's lock on the files the opening reads (SQLite), a statement of the session's set-up
// waiting for a locked table (PostgreSQL), and a server that takes the connection and never answers.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host_window.h"
#include "modal_helpers.h"
#include "platform/db/sqlite_cancellable_vfs.h"
#include "platform/ui/progress_run.h"
#include "table_held.h"
#include "test_database.h"

namespace {

// How long a wait that never ends is let run before the test lets go of the hold and fails instead of
// hanging. Not a measure of speed: a sound build is cancelled at once, however busy the machine.
constexpr std::chrono::milliseconds kHangBreaker{60000};

// A server that takes connections and never says a word.
class SilentServer {
public:
    SilentServer() {
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(socket_, 4) != 0 ||
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length))
            ADD_FAILURE() << "no listening socket";
        port_ = ntohs(address.sin_port);
    }
    ~SilentServer() { ::close(socket_); }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    int port() const { return port_; }
    // True once a client connected (the connection waits, not accepted, in the queue).
    bool Connected() const {
        pollfd listening{socket_, POLLIN, 0};
        return ::poll(&listening, 1, 0) > 0;
    }

private:
    int socket_ = -1;
    int port_ = 0;
};

class HostConnect : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        erpDb = std::make_unique<ctbtest::TestDatabase>(ctbtest::EngineUnderTest());
        // In write-ahead-log mode another program's transaction never holds a reader.
        if (erpDb->engine() == db::Engine::SQLite)
            ctbtest::UseRollbackJournal(*erpDb, "orbis_fis");
        // The waits end by "Cancelar" or by the test letting go, never by the lock timeout first.
        lockTimeout = std::make_unique<ctbtest::ScopedSetting>("CTB_LOCK_TIMEOUT", "600");
    }
    static void TearDownTestSuite() {
        lockTimeout.reset();
        erpDb.reset();
    }

    // The host's window, set up for `server` (the test's database unless named).
    void OpenTheHostWindow(const std::string& server = {}) {
        settings.clear();
        settings.push_back(std::make_unique<ctbtest::ScopedSetting>(
            "CTB_SERVER", server.empty() ? erpDb->user().server : server));
        settings.push_back(std::make_unique<ctbtest::ScopedSetting>("CTB_DB_USER", erpDb->user().userName));
        settings.push_back(
            std::make_unique<ctbtest::ScopedSetting>("CTB_DB_PASSWORD", erpDb->user().password));
        settings.push_back(
            std::make_unique<ctbtest::ScopedSetting>("CTB_ROLE_PASSWORD", erpDb->rolePassword()));
        unsetenv("CTB_SETTINGS");
        window = std::make_unique<host::HostWindow>();
        window->show();
    }
    QPushButton* Button(const QString& text) const {
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        return nullptr;
    }
    QLabel* Status() const { return window->findChildren<QLabel*>().back(); }
    QComboBox* Companies() const {
        // The language list comes first, the company list second.
        return window->findChildren<QComboBox*>().at(1);
    }
    static ui::ProgressWindow* DrawnProgressWindow() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (ctbtest::IsProgressWindow(top))
                return qobject_cast<ui::ProgressWindow*>(top);
        return nullptr;
    }

    // PostgreSQL: whether a session of the ERP user waits for a lock now.
    bool ErpSessionWaitsForALock() {
        if (!watcher)
            watcher = db::OpenConnection(ctbtest::PostgresAdmin());
        return ctbtest::WaitsForALockNow(*watcher, erpDb->erpUser().name);
    }

    // Clicks "Conectar"; once the progress window is drawn and `waits` holds, clicks its "Cancelar". True
    // when the connect was over while `letGo` had not yet been called: should "Cancelar" not end the wait,
    // the test lets go after a long while so that it ends, and the connect counts as not stopped.
    bool ConnectCancelledWhileHeld(const std::function<bool()>& waits, const std::function<void()>& letGo) {
        bool cancelled = false, letGoFirst = false;
        ctbtest::When([&] { return DrawnProgressWindow() && waits(); },
                      [&] {
                          cancelled = true;
                          QTest::mouseClick(DrawnProgressWindow()->B_Cancelar, Qt::LeftButton);
                      });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            letGoFirst = true;
            letGo();
        });
        watchdog.start(kHangBreaker);
        QTest::mouseClick(Button("&Conectar"), Qt::LeftButton);
        watchdog.stop();
        EXPECT_TRUE(cancelled) << "the progress window was never drawn, or the wait never seen";
        return cancelled && !letGoFirst;
    }

    // What the user sees once the connect was cancelled: the reason, no company to choose, no progress
    // window left, and the host answering.
    void ExpectCancelledAndReady() {
        EXPECT_EQ(Status()->text().toStdString(), "Conexão cancelada.");
        EXPECT_EQ(Companies()->count(), 0);
        EXPECT_FALSE(Companies()->isEnabled());
        EXPECT_EQ(DrawnProgressWindow(), nullptr);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    void ExpectConnected() {
        QTest::mouseClick(Button("&Conectar"), Qt::LeftButton);
        EXPECT_EQ(Status()->text().toStdString(), "Conectado.");
        EXPECT_GT(Companies()->count(), 0);
        EXPECT_TRUE(Companies()->isEnabled());
    }

    void TearDown() override {
        window.reset();
        settings.clear();
    }

    static std::unique_ptr<ctbtest::TestDatabase> erpDb;
    static std::unique_ptr<ctbtest::ScopedSetting> lockTimeout;
    std::vector<std::unique_ptr<ctbtest::ScopedSetting>> settings;
    std::unique_ptr<host::HostWindow> window;
    std::unique_ptr<db::Connection> watcher;
};

std::unique_ptr<ctbtest::TestDatabase> HostConnect::erpDb;
std::unique_ptr<ctbtest::ScopedSetting> HostConnect::lockTimeout;

// The company list is held by another program or session: on SQLite the connection waits while it opens
// (attaching the schema reads its file), on PostgreSQL the company statement waits in the server.
TEST_F(HostConnect, CancelEndsAWaitForTheCompanyListThenConnectingWorks) {
    OpenTheHostWindow();
    auto held = std::make_unique<ctbtest::TableHeld>(*erpDb, "orbis_fis.empresa", "orbis_fis");
    const std::uint64_t waitsBefore = db::SqliteLockWaitsBegun();
    const bool onPostgres = erpDb->engine() == db::Engine::PostgreSQL;
    EXPECT_TRUE(ConnectCancelledWhileHeld(
        [&] { return onPostgres ? ErpSessionWaitsForALock() : db::SqliteLockWaitsBegun() > waitsBefore; },
        [&] { held.reset(); }));
    ExpectCancelledAndReady();
    held.reset();
    ExpectConnected();
}

// A server that takes the connection and never answers: the opening itself waits, with no statement to
// cancel.
TEST_F(HostConnect, CancelEndsAWaitForAServerThatNeverAnswers) {
    if (erpDb->engine() != db::Engine::PostgreSQL)
        GTEST_SKIP() << "a server's answer is waited for on PostgreSQL only";
    auto silent = std::make_unique<SilentServer>();
    OpenTheHostWindow("postgresql:host=127.0.0.1 port=" + std::to_string(silent->port()) + " dbname=erp");
    EXPECT_TRUE(ConnectCancelledWhileHeld([&] { return silent->Connected(); }, [&] { silent.reset(); }));
    ExpectCancelledAndReady();
}

} // namespace
