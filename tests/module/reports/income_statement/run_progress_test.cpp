// A run of the income statement that takes long: the progress window with its step and "Cancelar",
// cancelling during each step on both engines (the statement stops in the database, the window stays
// usable and the next run's figures are right), the unattended caller's stop, and a fast run that shows
// no progress window at all.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "erp_session.h"
#include "fixture.h"
#include "modal_helpers.h"
#include "module/host/module_application.h"
#include "module/host/module_lifecycle.h"
#include "module/lookup/pesquisa_global5.h"
#include "module/reports/income_statement/figure_detail_window.h"
#include "module/reports/income_statement/income_statement_window.h"
#include "module/reports/output/preview_find_bar.h"
#include "module/reports/output/preview_window.h"
#include "platform/db/error.h"
#include "platform/report/page_list.h"
#include "platform/report/report_viewer.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/exception_routing.h"
#include "platform/ui/lookup_combo_box.h"
#include "platform/ui/num_edit.h"
#include "platform/ui/progress_run.h"
#include "platform_input.h"
#include "preview_run.h"
#include "table_held.h"
#include "test_database.h"
#include "window_manager.h"

namespace {

using report_windows::TF_RDemonstrativoResultadoExercicio;
using Clock = std::chrono::steady_clock;

// How long a condition that never comes is waited for before the test fails instead of hanging. Not a
// measure of speed: every condition is met at once on a sound build, however busy the machine.
constexpr std::chrono::milliseconds kHangBreaker{60000};

// A step of the run and what to hold so that its statement waits. The earlier statements read the files
// of the later ones on SQLite, so those are held only once the query before has opened.
// A file held by another program keeps the embedded engine's run on its one connection, a statement at a
// time, so a file that earlier statements read too is held once they are over. The server's run reads its
// statements at once, so there a table is held once the query before it has opened only where something
// before the statements reads it too (the clock check reads the net profit's table).
struct Step {
    const char* name;
    const char* table;  // PostgreSQL: read by this statement only
    const char* schema; // SQLite: a schema file this statement reads
    const char* heldOnceOpen;
    bool serverHeldOnceOpen;
};
const Step kSteps[] = {
    {"Estoque, compras e vendas", "orbis_mat.familia", "orbis_mat", nullptr, false},
    {"Despesas", "orbis_ger.objeto_custo", "orbis_ger", nullptr, false},
    {"Lucro bruto", "orbis_fin.cliente", "orbis_fin", "Qr_DespesaContabil", false},
    {"Lucro líquido", "orbis.dual", "orbis", "Qr_LucroBrutoAtualizado", true},
};

// Counts the progress windows that were shown, however briefly.
class ProgressWindowsShown : public QObject {
public:
    ProgressWindowsShown() { qApp->installEventFilter(this); }
    ~ProgressWindowsShown() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && ctbtest::IsProgressWindow(qobject_cast<QWidget*>(watched)))
            ++count;
        return false;
    }
};

// The printed text of a summary figure on the preview's last page (where the summary block is).
std::optional<report::TextItem> FigureOnLastPage(report::ReportViewer& viewer, const char* field) {
    viewer.LastPage();
    for (const report::PageItem& item : viewer.Pages().At(viewer.AbsolutePageNo() - 1).items)
        if (const auto* text = std::get_if<report::TextItem>(&item);
            text && text->drill >= 0 && viewer.Pages().Drills().At(text->drill).field == field)
            return *text;
    return std::nullopt;
}

// Notes the windows a user's action would open while a run waits: any dialog but the preview, a
// figure's detail and the run's own progress window. Each is closed as soon as it is seen, so that a
// failing test ends instead of waiting in a nested loop for ever.
class OtherDialogsShown {
public:
    explicit OtherDialogsShown(QWidget* reportWindow) {
        QObject::connect(&timer_, &QTimer::timeout, [this, reportWindow] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QDialog*>(widget);
                if (!dialog || !dialog->isVisible() || dialog == reportWindow ||
                    qobject_cast<report_windows::TF_Preview*>(dialog) ||
                    qobject_cast<report_windows::TF_DetalheFigura*>(dialog) ||
                    dialog->objectName() == QLatin1String("F_Progresso"))
                    continue;
                seen << QString::fromUtf8(dialog->metaObject()->className());
                dialog->reject();
            }
        });
        timer_.start(5);
    }
    QStringList seen;

private:
    QTimer timer_;
};

// True while a run's statement is on its worker, and the window thread waits for it.
bool RunWaits() {
    return ui::ProgressRun::AnyAwaiting();
}

bool IsDetailWindow(QWidget* window) {
    return qobject_cast<report_windows::TF_DetalheFigura*>(window) != nullptr;
}

// Once a figure's detail window opens, notes it and closes it with Esc.
void CloseTheDetailWhenItOpens(bool& opened) {
    ctbtest::WhenModal(IsDetailWindow, [&opened](QWidget* detail) {
        opened = true;
        QTest::keyClick(detail, Qt::Key_Escape);
    });
}

// Sets the delay before a progress window is drawn for one test.
struct ProgressDelay {
    explicit ProgressDelay(std::chrono::milliseconds delay) { ui::ProgressRun::SetDefaultDelay(delay); }
    ~ProgressDelay() { ui::ProgressRun::SetDefaultDelay(std::chrono::milliseconds(500)); }
};

class RunProgress : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        erpDb = std::make_unique<ctbtest::TestDatabase>(ctbtest::EngineUnderTest());
        {
            auto admin = db::OpenConnection(erpDb->admin());
            ctbtest::LoadIncomeStatementFixture(*admin);
        }
        // In write-ahead-log mode a writer never holds a reader; the held files keep the older mode.
        if (erpDb->engine() == db::Engine::SQLite)
            for (const Step& step : kSteps)
                ctbtest::UseRollbackJournal(*erpDb, step.schema);
        // These waits end by the user's cancel or the test's letting go, never by the lock timeout first.
        lockTimeout = std::make_unique<ctbtest::ScopedSetting>("CTB_LOCK_TIMEOUT", "600");
    }
    static void TearDownTestSuite() {
        erpDb.reset();
        lockTimeout.reset();
    }

    void SetUp() override {
        module::StartUp();
        session =
            std::make_unique<host::ErpSession>(host::HostSettings{erpDb->user(), erpDb->rolePassword()});
        session->SetCurrentCompany(1);
        OpenTheWindow();
        ASSERT_EQ(RunUnattended(before), CTB003_OK) << message;
        beforePages = Preview();
        ASSERT_GT(beforePages.size(), 20);
        ASSERT_TRUE(errors.empty()) << errors.front();
    }

    // The host's hand-over, and the report window for March 2024, shown.
    void OpenTheWindow() {
        module::SyncWithHost(session->handle());
        ui::SetExceptionHandler([this](QObject*, const std::exception& e) { errors.push_back(e.what()); });
        window = new TF_RDemonstrativoResultadoExercicio(
            module::ModuleApplication::Instance().ApplicationWindow());
        window->show();
        window->Edt_DataInicial->SetDate(QDate(2024, 3, 1));
        window->Edt_DataFinal->SetDate(QDate(2024, 3, 31));
    }

    void TearDown() override {
        ctbtest::ForgetPendingModalAnswers();
        delete window.data();
        module::Finish();
        session.reset();
    }

    QStringList Preview() { return ctbtest::PreviewPageTexts(window->B_Visualiza, errors); }

    int RunUnattended(CTB003_ResultadoPDF& result, const module::StepListener& listener = {}) {
        const QByteArray path = pdf().toUtf8();
        CTB003_PedidoPDF request{1, db::EncodeDateTime(2024, 3, 1).days, db::EncodeDateTime(2024, 3, 31).days,
                                 0, path.constData()};
        result = {};
        return module::WriteIncomeStatementPdf(request, &result, message, technical, listener);
    }
    QString pdf() const { return dir.filePath("ctb003.pdf"); }

    // Holds the step's statement now, or as soon as the query before it in this window has opened.
    bool HeldOnceOpen(const Step& step) const {
        return step.heldOnceOpen && (!OnPostgres() || step.serverHeldOnceOpen);
    }
    void Hold(const Step& step) {
        if (!HeldOnceOpen(step)) {
            HoldNow(step);
            return;
        }
        db::Query& before = std::string(step.heldOnceOpen) == "Qr_DespesaContabil"
                                ? window->Queries().Qr_DespesaContabil
                                : window->Queries().Qr_LucroBrutoAtualizado;
        holdWhenOpen = &before;
        before.AfterOpen = [this, step](db::Query&) { HoldNow(step); };
    }
    void HoldNow(const Step& step) {
        held = std::make_unique<ctbtest::TableHeld>(*erpDb, step.table, step.schema);
    }
    void LetGo() {
        if (holdWhenOpen)
            holdWhenOpen->AfterOpen = nullptr;
        holdWhenOpen = nullptr;
        held.reset();
    }

    // Once the run is asked to stop, it must end while its statement is still held. Should it not, the
    // hold goes after a long while (so that the test ends instead of hanging) and the run counts as not
    // stopped; the bound only breaks a hang, it measures nothing.
    void ExpectTheRunOverWhileHeld() {
        notStoppedInTime = false;
        watchdog = std::make_unique<QTimer>();
        watchdog->setSingleShot(true);
        QObject::connect(watchdog.get(), &QTimer::timeout, [this] {
            notStoppedInTime = true;
            LetGo();
        });
        watchdog->start(kHangBreaker);
    }
    bool StoppedInTime() {
        watchdog.reset();
        return !notStoppedInTime;
    }

    // PostgreSQL: true once a session of the ERP user waits for a lock inside a statement.
    bool ErpSessionWaitsForALock() const {
        auto watcher = db::OpenConnection(ctbtest::PostgresAdmin());
        const auto giveUp = Clock::now() + kHangBreaker;
        while (Clock::now() < giveUp) {
            if (ctbtest::WaitsForALockNow(*watcher, erpDb->erpUser().name))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // PostgreSQL: true once every session of the ERP user is idle (none runs a statement any more, nor
    // waits for a lock), while the test still holds what the stopped statement waited for.
    bool ErpSessionsIdleWhileHeld() const {
        auto watcher = db::OpenConnection(ctbtest::PostgresAdmin());
        const auto bound = Clock::now() + kHangBreaker;
        do {
            db::ResultSet r = watcher->Execute(
                "select count(*) from pg_stat_activity where usename::text = :u and state <> 'idle'",
                {db::Value(erpDb->erpUser().name)});
            if (r.rows[0][0].AsInteger() == 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } while (Clock::now() < bound);
        return false;
    }

    // PostgreSQL: how many sessions of the ERP user run a statement or wait for a lock, now.
    std::int64_t ErpSessionsBusy() const {
        auto watcher = db::OpenConnection(ctbtest::PostgresAdmin());
        return watcher
            ->Execute("select count(*) from pg_stat_activity where usename::text = :u and state <> 'idle'",
                      {db::Value(erpDb->erpUser().name)})
            .rows[0][0]
            .AsInteger();
    }

    // Once a statement of the run waits in the database for what the test holds, `act` runs from the
    // event loop (and `reached` tells that it did).
    //
    // On PostgreSQL the wait is seen in the server, as part of the condition: the run waits for its worker at
    // earlier moments too (a step that holds nothing), and a watcher that then waited on this thread for the
    // lock would hold the run back from the held statement it waits for.
    void WhenTheRunWaits(bool& reached, std::function<void()> act) {
        ctbtest::When([this] { return RunWaits() && (!OnPostgres() || ErpSessionWaitsForALockNow()); },
                      [&reached, act = std::move(act)] {
                          reached = true;
                          act();
                      });
    }

    // PostgreSQL: whether a session of the ERP user waits for a lock inside a statement, now (one look, on a
    // watcher session kept for the test).
    bool ErpSessionWaitsForALockNow() {
        if (!lockWatcher)
            lockWatcher = db::OpenConnection(ctbtest::PostgresAdmin());
        return ctbtest::WaitsForALockNow(*lockWatcher, erpDb->erpUser().name);
    }
    std::unique_ptr<db::Connection> lockWatcher;

    // `host` as the host's window beside the report window, on the screen.
    static bool ShownAsTheHostsWindow(QWidget& host) {
        host.setWindowTitle("ERP");
        host.show();
        return QTest::qWaitForWindowExposed(&host);
    }

    bool OnPostgres() const { return erpDb->engine() == db::Engine::PostgreSQL; }

    static std::unique_ptr<ctbtest::TestDatabase> erpDb;
    static std::unique_ptr<ctbtest::ScopedSetting> lockTimeout;
    std::unique_ptr<host::ErpSession> session;
    QPointer<TF_RDemonstrativoResultadoExercicio> window;
    std::vector<std::string> errors;
    CTB003_ResultadoPDF before{};
    QStringList beforePages;
    std::string message, technical;
    QTemporaryDir dir;
    db::Query* holdWhenOpen = nullptr;
    std::unique_ptr<ctbtest::TableHeld> held;
    std::unique_ptr<QTimer> watchdog;
    bool notStoppedInTime = false;
};

std::unique_ptr<ctbtest::TestDatabase> RunProgress::erpDb;
std::unique_ptr<ctbtest::ScopedSetting> RunProgress::lockTimeout;

// The user cancels while each statement waits in the database. On PostgreSQL the first row is the
// stock movement, the chain's longest statement: cancelled, the server session is idle again at once.
TEST_F(RunProgress, CancelDuringEachStepStopsTheStatementAndLeavesTheWindowUsable) {
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.name);
        errors.clear();
        {
            Hold(step);
            QString title, shownStep;
            bool blockedInTheServer = false, cancelled = false;
            // The window may be drawn during an earlier step on a busy machine: it is answered once it
            // names the held step.
            auto namesTheHeldStep = [&step](QWidget* modal) {
                auto* progress = qobject_cast<ui::ProgressWindow*>(modal);
                return ctbtest::IsProgressWindow(modal) && progress &&
                       progress->LabelEtapa->text() == QString::fromUtf8(step.name);
            };
            ctbtest::WhenModal(namesTheHeldStep, [&](QWidget* modal) {
                auto* progress = qobject_cast<ui::ProgressWindow*>(modal);
                ASSERT_NE(progress, nullptr);
                title = progress->windowTitle();
                shownStep = progress->LabelEtapa->text();
                blockedInTheServer = !OnPostgres() || ErpSessionWaitsForALock();
                // A second click on the report button, by the mouse or by the program, starts nothing.
                QTest::mouseClick(window->B_Visualiza, Qt::LeftButton);
                window->B_Visualiza->click();
                EXPECT_EQ(QApplication::activeModalWidget(), progress);
                QTest::mouseClick(progress->B_Cancelar, Qt::LeftButton);
                cancelled = true;
                ExpectTheRunOverWhileHeld();
            });
            const QStringList pages = Preview();
            EXPECT_TRUE(cancelled);
            EXPECT_TRUE(StoppedInTime());
            EXPECT_TRUE(blockedInTheServer);
            EXPECT_EQ(title.toStdString(), "Demonstrativo do Resultado do Exercício");
            EXPECT_EQ(shownStep.toStdString(), step.name);
            // Silently: no preview, no message, no error.
            EXPECT_TRUE(pages.isEmpty());
            EXPECT_TRUE(errors.empty()) << errors.front();
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
            EXPECT_TRUE(window->findChildren<ui::ProgressWindow*>().isEmpty());
            if (OnPostgres()) {
                EXPECT_TRUE(ErpSessionsIdleWhileHeld());
            }
            EXPECT_TRUE(window->isVisible());
            EXPECT_TRUE(window->B_Visualiza->isEnabled());
            LetGo();
        }
        // The same window, the next run: the same pages as before the cancelled one.
        EXPECT_EQ(Preview(), beforePages);
        EXPECT_TRUE(errors.empty()) << errors.front();
    }
}

// An unattended caller stops the run while each statement waits in the database, and at the report's
// production: a code of its own, its message, no file; the next run writes the same figures.
TEST_F(RunProgress, UnattendedCallerStopsDuringEachStep) {
    std::vector<std::string> steps;
    for (const Step& step : kSteps)
        steps.push_back(step.name);
    steps.push_back("Montando o relatório");
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(steps[i]);
        const bool statement = i < std::size(kSteps);
        QFile::remove(pdf());
        // The unattended run has a window of its own: a later statement is held as its step is heard.
        const bool holdWhenHeard = statement && HeldOnceOpen(kSteps[i]);
        if (statement && !holdWhenHeard)
            HoldNow(kSteps[i]);
        std::vector<std::string> heard;
        // A statement's step is stopped while it lasts (the second call), once it waits in the server.
        auto listener = [&](const char* step) {
            heard.push_back(step);
            if (step != steps[i])
                return false;
            if (!statement)
                return true;
            if (holdWhenHeard && !held)
                HoldNow(kSteps[i]);
            const bool stop = heard.size() >= 2 && heard[heard.size() - 2] == steps[i] &&
                              (!OnPostgres() || ErpSessionWaitsForALock());
            if (stop)
                ExpectTheRunOverWhileHeld();
            return stop;
        };
        CTB003_ResultadoPDF result{};
        EXPECT_EQ(RunUnattended(result, listener), CTB003_INTERROMPIDO) << message;
        EXPECT_TRUE(StoppedInTime());
        EXPECT_EQ(message, "A geração do relatório foi interrompida.");
        EXPECT_FALSE(QFile::exists(pdf()));
        EXPECT_EQ(result.paginas, 0);
        // Every step up to the stopped one, in order.
        std::vector<std::string> order;
        for (const std::string& s : heard)
            if (order.empty() || order.back() != s)
                order.push_back(s);
        EXPECT_EQ(order, std::vector<std::string>(steps.begin(),
                                                  steps.begin() + static_cast<std::ptrdiff_t>(i) + 1));
        if (OnPostgres()) {
            EXPECT_TRUE(ErpSessionsIdleWhileHeld());
        }
        LetGo();
        CTB003_ResultadoPDF after{};
        ASSERT_EQ(RunUnattended(after), CTB003_OK) << message;
        EXPECT_EQ(after.lucroLiquido, before.lucroLiquido);
        EXPECT_EQ(after.totalDespesas, before.totalDespesas);
        EXPECT_EQ(after.paginas, before.paginas);
    }
}

// Opening a figure whose rows wait in the database shows the progress window too; a cancel stops the
// statement and leaves the reader in the preview, on the same page, with no detail window and no message.
TEST_F(RunProgress, CancellingAFigureThatWaitsLeavesThePreviewOnItsPage) {
    const Step receipts{"Buscando as linhas de Descontos Concedidos a Clientes",
                        "orbis_fin.recebimento_titulo", "orbis_fin", nullptr, false};
    QString shownStep;
    bool blockedInTheServer = false, cancelled = false, detailShown = false, previewStayed = false;
    int pageBefore = 0, pageAfter = 0;
    ctbtest::WhenModal([&](QWidget*) {
        report_windows::TF_Preview* preview = report_windows::F_Preview;
        ASSERT_NE(preview, nullptr);
        report::ReportViewer& viewer = *preview->ppViewer1;
        preview->NumEdit1->setFocus(); // produces the report
        const std::optional<report::TextItem> figure = FigureOnLastPage(viewer, "DESCONTOS_CONCEDIDOS");
        pageBefore = viewer.AbsolutePageNo();
        ASSERT_TRUE(figure);
        HoldNow(receipts);
        ctbtest::WhenModal(ctbtest::IsProgressWindow, [&](QWidget* modal) {
            auto* progress = qobject_cast<ui::ProgressWindow*>(modal);
            ASSERT_NE(progress, nullptr);
            shownStep = progress->LabelEtapa->text();
            blockedInTheServer = !OnPostgres() || ErpSessionWaitsForALock();
            QTest::mouseClick(progress->B_Cancelar, Qt::LeftButton);
            cancelled = true;
            ExpectTheRunOverWhileHeld();
            CloseTheDetailWhenItOpens(detailShown);
        });
        ctbtest::ClickText(viewer, *figure);
        pageAfter = viewer.AbsolutePageNo();
        previewStayed = preview->isVisible() && QApplication::activeModalWidget() == preview;
        QTest::keyClick(preview->NumEdit1, Qt::Key_Escape);
    });
    QTest::mouseClick(window->B_Visualiza, Qt::LeftButton);
    ctbtest::ForgetPendingModalAnswers();
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(StoppedInTime());
    EXPECT_TRUE(blockedInTheServer);
    EXPECT_EQ(shownStep.toStdString(), receipts.name);
    EXPECT_FALSE(detailShown);
    EXPECT_TRUE(previewStayed);
    EXPECT_EQ(pageAfter, pageBefore);
    EXPECT_TRUE(errors.empty()) << errors.front();
    if (OnPostgres()) {
        EXPECT_TRUE(ErpSessionsIdleWhileHeld());
    }
    LetGo();
}

// A run over before the delay shows no progress window: the modal wait that holds the input back from
// the first moment is not drawn. The delay is set beyond any run, so that the machine's speed does not
// decide.
TEST_F(RunProgress, RunOverBeforeTheDelayShowsNoProgressWindow) {
    ProgressDelay delay(std::chrono::hours(1));
    ProgressWindowsShown shown;
    EXPECT_EQ(Preview(), beforePages);
    CTB003_ResultadoPDF result{};
    EXPECT_EQ(RunUnattended(result), CTB003_OK) << message;
    EXPECT_EQ(shown.count, 0);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

} // namespace

namespace {

const Step kReceipts{"Buscando as linhas de Descontos Concedidos a Clientes", "orbis_fin.recebimento_titulo",
                     "orbis_fin", nullptr, false};

} // namespace

// While a figure's rows wait in the database, before the progress window is drawn (the delay is set
// beyond the test) and after, the user's keys, clicks and close requests reach no window, as the window
// system delivers them: no print dialog, no find bar, no closed window; once the database lets go, the
// detail opens and the test ends.
TEST_F(RunProgress, PlatformInputDuringAFiguresWaitReachesNoWindow) {
    for (const bool drawn : {false, true}) {
        SCOPED_TRACE(drawn ? "progress window drawn" : "before the progress window");
        ProgressDelay delay(drawn ? std::chrono::milliseconds(0)
                                  : std::chrono::milliseconds(std::chrono::hours(1)));
        OtherDialogsShown others(window);
        bool waited = false, detailOpened = false, previewStayed = false, findBarStayedHidden = false;
        ctbtest::WhenModal([&](QWidget*) {
            report_windows::TF_Preview* preview = report_windows::F_Preview;
            ASSERT_NE(preview, nullptr);
            preview->NumEdit1->setFocus(); // produces the report
            const std::optional<report::TextItem> figure =
                FigureOnLastPage(*preview->ppViewer1, "DESCONTOS_CONCEDIDOS");
            ASSERT_TRUE(figure);
            HoldNow(kReceipts);
            auto ready = [drawn] {
                return drawn ? ctbtest::IsProgressWindow(QApplication::activeModalWidget()) : RunWaits();
            };
            ctbtest::When(ready, [&, preview] {
                waited = true;
                if (OnPostgres()) {
                    EXPECT_TRUE(ErpSessionWaitsForALock());
                }
                for (const auto& [key, modifiers] : std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>{
                         {Qt::Key_P, Qt::ControlModifier},
                         {Qt::Key_I, Qt::AltModifier},
                         {Qt::Key_V, Qt::AltModifier},
                         {Qt::Key_F, Qt::ControlModifier},
                         {Qt::Key_Escape, Qt::NoModifier}}) {
                    ctbtest::PlatformKey(preview, key, modifiers);
                    ctbtest::PlatformKey(window, key, modifiers);
                }
                ctbtest::PlatformClick(preview->B_Imprime);
                ctbtest::PlatformClick(window->B_Imprime);
                ctbtest::PlatformClose(preview);
                ctbtest::PlatformClose(window);
                previewStayed = preview->isVisible() && window->isVisible();
                findBarStayedHidden = preview->FindBar->isHidden();
                LetGo();
            });
            CloseTheDetailWhenItOpens(detailOpened);
            ctbtest::ClickText(*preview->ppViewer1, *figure);
            QTest::keyClick(preview->NumEdit1, Qt::Key_Escape);
        });
        QTest::mouseClick(window->B_Visualiza, Qt::LeftButton);
        ctbtest::ForgetPendingModalAnswers();
        LetGo();
        EXPECT_TRUE(waited);
        EXPECT_TRUE(detailOpened);
        EXPECT_TRUE(previewStayed);
        EXPECT_TRUE(findBarStayedHidden);
        EXPECT_TRUE(others.seen.isEmpty()) << others.seen.join(", ").toStdString();
        EXPECT_TRUE(errors.empty()) << errors.front();
        ASSERT_FALSE(window.isNull());
        EXPECT_TRUE(window->isVisible());
    }
}

// The window system minimises and restores the report window, outside a run and while a run's statement
// waits in the database: its opening statements do not run again (the worker holds the connection, and
// the connection counts no second user), and the company the user chose stays chosen.
TEST_F(RunProgress, MinimiseAndRestoreRunNoStatementAndKeepTheChosenCompany) {
    db::Connection& connection = session->connection();
    const std::uint64_t refusedBefore = connection.SecondUsersRefused();
    window->cbxEmpresa->SetKeyValue(2.0);
    ASSERT_GE(window->cbxEmpresa->RowOfKey(), 0) << "the fixture's user sees company 2";

    ctbtest::PlatformMinimise(window);
    ctbtest::PlatformRestore(window);
    EXPECT_EQ(window->cbxEmpresa->KeyValue().toDouble(), 2.0);

    bool waited = false;
    HoldNow(kSteps[0]);
    WhenTheRunWaits(waited, [&] {
        ctbtest::PlatformMinimise(window);
        ctbtest::PlatformRestore(window);
        LetGo();
    });
    const QStringList pages = Preview();
    EXPECT_TRUE(waited);
    EXPECT_EQ(connection.SecondUsersRefused(), refusedBefore);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(window->cbxEmpresa->KeyValue().toDouble(), 2.0);
    EXPECT_FALSE(pages.isEmpty());
    EXPECT_TRUE(pages != beforePages) << "company 2's figures, not company 1's";
}

// The module going away (LibExit) with a figure's detail open, and while a figure's rows still wait in
// the database: the statement stops, its worker ends before anything is freed, every window goes once,
// and every frame still running unwinds without touching them (the sanitizer build checks the memory).
TEST_F(RunProgress, LibExitWithADetailOpenOrWaitingFreesEveryWindowOnce) {
    for (const bool waiting : {false, true}) {
        SCOPED_TRACE(waiting ? "detail waiting for the database" : "detail open");
        QPointer<report_windows::TF_Preview> preview;
        QPointer<QWidget> detail;
        bool finished = false, waited = false;
        ctbtest::WhenModal([&](QWidget*) {
            preview = report_windows::F_Preview;
            ASSERT_NE(preview, nullptr);
            preview->NumEdit1->setFocus();
            const std::optional<report::TextItem> figure =
                FigureOnLastPage(*preview->ppViewer1, "DESCONTOS_CONCEDIDOS");
            ASSERT_TRUE(figure);
            if (waiting) {
                HoldNow(kReceipts);
                WhenTheRunWaits(waited, [&] {
                    module::Finish();
                    finished = true;
                    // Done before LibExit returned: the worker, and its statement in the server.
                    EXPECT_FALSE(ui::ProgressRun::AnyWorking());
                    if (OnPostgres()) {
                        EXPECT_EQ(ErpSessionsBusy(), 0);
                    }
                    LetGo();
                });
            } else {
                ctbtest::WhenModal(IsDetailWindow, [&](QWidget* m) {
                    detail = m;
                    module::Finish();
                    finished = true;
                });
            }
            ctbtest::ClickText(*preview->ppViewer1, *figure);
        });
        QTest::mouseClick(window->B_Visualiza, Qt::LeftButton);
        ctbtest::ForgetPendingModalAnswers();
        LetGo();
        EXPECT_TRUE(finished);
        EXPECT_EQ(waited, waiting);
        EXPECT_TRUE(preview.isNull());
        EXPECT_TRUE(detail.isNull());
        EXPECT_TRUE(window.isNull());
        EXPECT_TRUE(errors.empty()) << errors.front();
        // The next life of the module, as a host that loads it again.
        module::StartUp();
        OpenTheWindow();
    }
}

// A window manager minimises a window's own dialogs with it. The progress window belongs to the program,
// not to the report window: minimising the report window during a run leaves it on the screen, where the
// user sees what the program waits for, with "Cancelar" at hand.
TEST_F(RunProgress, MinimisingTheReportWindowDuringARunLeavesTheProgressWindowOnScreen) {
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "runs on an X11 display with a window manager (the .x11 variant, under Xvfb)";
    ctbtest::RunningWindowManager manager;
    ASSERT_TRUE(manager.Running()) << "no window manager (openbox) on the display";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    bool minimised = false, progressMapped = false, progressMinimised = true, cancelled = false;
    HoldNow(kSteps[0]);
    ctbtest::WhenModal(ctbtest::IsProgressWindow, [&](QWidget* modal) {
        auto* progress = qobject_cast<ui::ProgressWindow*>(modal);
        ASSERT_NE(progress, nullptr);
        ASSERT_TRUE(ctbtest::WaitUntil([&] { return ctbtest::MappedOnTheScreen(progress); }));
        ctbtest::WindowManagerMinimise(window);
        minimised = ctbtest::WaitUntil([&] { return ctbtest::MinimisedByTheWindowManager(window); });
        progressMapped = ctbtest::MappedOnTheScreen(progress);
        progressMinimised = ctbtest::MinimisedByTheWindowManager(progress);
        QTest::mouseClick(progress->B_Cancelar, Qt::LeftButton);
        cancelled = true;
        ExpectTheRunOverWhileHeld();
    });
    const QStringList pages = Preview();
    EXPECT_TRUE(StoppedInTime());
    LetGo();
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(minimised);
    EXPECT_TRUE(progressMapped) << "the progress window went with the report window";
    EXPECT_FALSE(progressMinimised);
    EXPECT_TRUE(pages.isEmpty());
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// The window manager's close request during a run. For the report window: the run stops and the window
// closes once it is over. For the host's window, whose closing ends the program: the user is asked first;
// "Não" leaves the run to finish, "Sim" stops it and closes the window once the run is over.
TEST_F(RunProgress, WindowManagerCloseDuringARunStopsItThenCloses) {
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "runs on an X11 display (the .x11 variant of this test, under Xvfb)";
    QWidget host;
    ASSERT_TRUE(ShownAsTheHostsWindow(host));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    struct Case {
        QWidget* target;
        QMessageBox::StandardButton answer; // to the question, for the host's window
    };
    for (const Case& c : {Case{&host, QMessageBox::No}, Case{&host, QMessageBox::Yes},
                          Case{window.data(), QMessageBox::NoButton}}) {
        const bool hostWindow = c.target == &host;
        SCOPED_TRACE(!hostWindow                    ? "the report window"
                     : c.answer == QMessageBox::Yes ? "the host's, yes"
                                                    : "the host's, no");
        bool asked = false;
        QString question;
        HoldNow(kSteps[0]);
        WhenTheRunWaits(asked, [&] {
            if (hostWindow)
                ctbtest::WhenModal([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
                                   [&](QWidget* w) {
                                       auto* box = static_cast<QMessageBox*>(w);
                                       question = box->text();
                                       if (c.answer == QMessageBox::No)
                                           LetGo(); // the run goes on while the question is open
                                       box->button(c.answer)->click();
                                   });
            ctbtest::WindowManagerClose(c.target);
        });
        // The preview, when the run goes on to show one; the question is answered above.
        QStringList pages;
        ctbtest::WhenModal([](QWidget* w) { return w == report_windows::F_Preview.data(); },
                           [&](QWidget*) {
                               report_windows::TF_Preview* preview = report_windows::F_Preview;
                               preview->NumEdit1->setFocus(); // produces the pages
                               pages = ctbtest::PageTexts(preview->ppViewer1->Pages());
                               QTest::keyClick(preview->NumEdit1, Qt::Key_Escape);
                           });
        QTest::mouseClick(window->B_Visualiza, Qt::LeftButton);
        ctbtest::ForgetPendingModalAnswers();
        LetGo();
        EXPECT_TRUE(asked);
        EXPECT_TRUE(errors.empty()) << errors.front();
        if (hostWindow) {
            EXPECT_EQ(question.toStdString(), ui::ProgressRun::kEndTheProgramQuestion);
        }
        if (c.answer == QMessageBox::No) {
            EXPECT_EQ(pages, beforePages) << "the run went on";
            EXPECT_TRUE(host.isVisible());
            continue;
        }
        EXPECT_TRUE(pages.isEmpty()) << "the run stopped";
        // The window closes from the loop once the run's frames are gone.
        EXPECT_TRUE(ctbtest::WaitUntil([&] { return !c.target->isVisible(); }));
        EXPECT_TRUE(window->isVisible() || !hostWindow) << "the report window stays";
        if (hostWindow) {
            host.show(); // the next round's other window
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        }
    }
}

// The window manager's close request for the preview while a figure's rows wait in the database: the
// detail's statement stops, no detail opens, no message shows, and the preview closes once the run is
// over, back to the report window.
TEST_F(RunProgress, WindowManagerCloseOfThePreviewDuringAFiguresRunStopsItThenCloses) {
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "runs on an X11 display (the .x11 variant of this test, under Xvfb)";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    bool asked = false, detailShown = false, previewClosed = false;
    ctbtest::WhenModal([&](QWidget*) {
        QPointer<report_windows::TF_Preview> preview = report_windows::F_Preview.data();
        ASSERT_NE(preview, nullptr);
        preview->NumEdit1->setFocus(); // produces the report
        const std::optional<report::TextItem> figure =
            FigureOnLastPage(*preview->ppViewer1, "DESCONTOS_CONCEDIDOS");
        ASSERT_TRUE(figure);
        HoldNow(kReceipts);
        WhenTheRunWaits(asked, [&, preview] {
            ExpectTheRunOverWhileHeld();
            CloseTheDetailWhenItOpens(detailShown);
            ctbtest::WindowManagerClose(preview);
        });
        ctbtest::ClickText(*preview->ppViewer1, *figure);
        previewClosed = ctbtest::WaitUntil([&] { return !preview || !preview->isVisible(); });
        if (!previewClosed)
            QTest::keyClick(preview->NumEdit1, Qt::Key_Escape);
    });
    QTest::mouseClick(window->B_Visualiza, Qt::LeftButton);
    ctbtest::ForgetPendingModalAnswers();
    EXPECT_TRUE(StoppedInTime());
    LetGo();
    EXPECT_TRUE(asked);
    EXPECT_FALSE(detailShown);
    EXPECT_TRUE(previewClosed);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Outside a run, a window of the module shown modally (a lookup) holds the host's window back: its close
// request asks the same question. "Não" leaves the lookup open; "Sim" closes it, then the host's window.
TEST_F(RunProgress, WindowManagerCloseOfTheHostBehindAModalWindowAsksFirst) {
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "runs on an X11 display (the .x11 variant of this test, under Xvfb)";
    QWidget host;
    ASSERT_TRUE(ShownAsTheHostsWindow(host));
    QStringList questions;
    bool stillOpenAfterNo = false;
    const auto answerWith = [&](QMessageBox::StandardButton answer, std::function<void()> then) {
        ctbtest::WhenModal([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
                           [&questions, answer, then](QWidget* w) {
                               auto* box = static_cast<QMessageBox*>(w);
                               questions << box->text();
                               box->button(answer)->click();
                               if (then)
                                   QTimer::singleShot(0, then);
                           });
    };
    // Should no question come, the lookup is closed after a long while, so that the test fails instead of
    // hanging; the bound only breaks a hang.
    QTimer hangBreaker;
    hangBreaker.setSingleShot(true);
    ctbtest::WhenModal([&](QWidget* lookup) {
        QObject::connect(&hangBreaker, &QTimer::timeout, lookup,
                         [lookup] { static_cast<QDialog*>(lookup)->reject(); });
        hangBreaker.start(kHangBreaker);
        answerWith(QMessageBox::No, [&, lookup] {
            stillOpenAfterNo = lookup->isVisible();
            answerWith(QMessageBox::Yes, {});
            ctbtest::WindowManagerClose(&host);
        });
        ctbtest::WindowManagerClose(&host);
    });
    lookup::F_PesquisaGlobal5->OpenFromHost(
        "select codigo_empresa as \"CODIGO\", razao_social as \"NOME\" from orbis_fis.empresa", 1, 2, 3, 1,
        "CODIGO");
    EXPECT_TRUE(stillOpenAfterNo);
    EXPECT_EQ(questions, QStringList({ui::ProgressRun::kEndTheProgramQuestion,
                                      ui::ProgressRun::kEndTheProgramQuestion}));
    EXPECT_TRUE(ctbtest::WaitUntil([&] { return !host.isVisible(); }));
    EXPECT_TRUE(errors.empty()) << errors.front();
}
