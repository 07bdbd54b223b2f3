// A run of the income statement that takes long: the progress window with its step and "Cancelar",
// cancelling during each step on both engines (the statement stops in the database, the window stays
// usable and the next run's figures are right), the unattended caller's stop, and a fast run that shows
// no progress window at all.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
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
#include "module/reports/income_statement/figure_detail_window.h"
#include "module/reports/income_statement/income_statement_window.h"
#include "module/reports/output/num_edit.h"
#include "module/reports/output/preview_window.h"
#include "platform/db/error.h"
#include "platform/report/page_list.h"
#include "platform/report/report_viewer.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/exception_routing.h"
#include "platform/ui/progress_run.h"
#include "preview_run.h"
#include "test_database.h"

namespace {

using report_windows::TF_RDemonstrativoResultadoExercicio;
using Clock = std::chrono::steady_clock;

std::filesystem::path FolderOf(const db::ConnectionSettings& settings) {
    return settings.server.substr(std::string("sqlite:").size());
}

// What one statement of the chain reads, held so that the statement waits inside the database until
// the holder lets go: on PostgreSQL a table (or view) locked by an administrator's transaction, on SQLite
// the file of a schema inside another program's exclusive transaction.
class StatementHeld {
public:
    StatementHeld(const ctbtest::TestDatabase& erp, const std::string& table, const std::string& schema) {
        if (erp.engine() == db::Engine::PostgreSQL) {
            pg_ = db::OpenConnection(erp.admin());
            // Should the run never let go, the server ends this session instead of holding the test.
            pg_->ExecuteScript("set idle_in_transaction_session_timeout = '30s'; begin; lock table " + table +
                               " in access exclusive mode");
        } else {
            const std::string file = (FolderOf(erp.user()) / (schema + ".db")).string();
            EXPECT_EQ(sqlite3_open_v2(file.c_str(), &sqlite_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(sqlite_, "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK)
                << sqlite3_errmsg(sqlite_);
        }
    }
    ~StatementHeld() {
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
    StatementHeld(const StatementHeld&) = delete;
    StatementHeld& operator=(const StatementHeld&) = delete;

private:
    std::unique_ptr<db::Connection> pg_;
    sqlite3* sqlite_ = nullptr;
};

// A step of the run and what to hold so that its statement waits. The earlier statements read the files
// of the later ones on SQLite, so those are held only once the query before has opened.
struct Step {
    const char* name;
    const char* table;  // PostgreSQL: read by this statement only
    const char* schema; // SQLite: a schema file this statement reads
    const char* heldOnceOpen;
};
const Step kSteps[] = {
    {"Estoque, compras e vendas", "orbis_mat.familia", "orbis_mat", nullptr},
    {"Despesas", "orbis_ger.objeto_custo", "orbis_ger", nullptr},
    {"Lucro bruto", "orbis_fin.cliente", "orbis_fin", "Qr_DespesaContabil"},
    {"Lucro líquido", "orbis.dual", "orbis", "Qr_LucroBrutoAtualizado"},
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

class RunProgress : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        erpDb = std::make_unique<ctbtest::TestDatabase>(ctbtest::EngineUnderTest());
        auto admin = db::OpenConnection(erpDb->admin());
        ctbtest::LoadIncomeStatementFixture(*admin);
    }
    static void TearDownTestSuite() { erpDb.reset(); }

    void SetUp() override {
        module::StartUp();
        session =
            std::make_unique<host::ErpSession>(host::HostSettings{erpDb->user(), erpDb->rolePassword()});
        session->SetCurrentCompany(1);
        module::SyncWithHost(session->handle());
        ui::SetExceptionHandler([this](QObject*, const std::exception& e) { errors.push_back(e.what()); });
        window = new TF_RDemonstrativoResultadoExercicio(
            module::ModuleApplication::Instance().ApplicationWindow());
        window->show();
        window->Edt_DataInicial->SetDate(QDate(2024, 3, 1));
        window->Edt_DataFinal->SetDate(QDate(2024, 3, 31));
        ASSERT_EQ(RunUnattended(before), CTB003_OK) << message;
        beforePages = Preview();
        ASSERT_GT(beforePages.size(), 20);
        ASSERT_TRUE(errors.empty()) << errors.front();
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
    void Hold(const Step& step) {
        if (!step.heldOnceOpen) {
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
        held = std::make_unique<StatementHeld>(*erpDb, step.table, step.schema);
    }
    void LetGo() {
        if (holdWhenOpen)
            holdWhenOpen->AfterOpen = nullptr;
        holdWhenOpen = nullptr;
        held.reset();
    }

    // Once the run is asked to stop, it must be over within a second, while its statement is still held:
    // otherwise the hold goes (so that the test goes on) and the run counts as not stopped.
    void ExpectTheRunOverWithinASecond() {
        notStoppedInTime = false;
        watchdog = std::make_unique<QTimer>();
        watchdog->setSingleShot(true);
        QObject::connect(watchdog.get(), &QTimer::timeout, [this] {
            notStoppedInTime = true;
            LetGo();
        });
        watchdog->start(1000);
    }
    bool StoppedInTime() {
        watchdog.reset();
        return !notStoppedInTime;
    }

    // PostgreSQL: true once a session of the ERP user waits for a lock inside a statement (within 10 s).
    bool ErpSessionWaitsForALock() const {
        auto watcher = db::OpenConnection(ctbtest::PostgresAdmin());
        const auto giveUp = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < giveUp) {
            db::ResultSet r =
                watcher->Execute("select count(*) from pg_stat_activity where usename::text = :u "
                                 "and wait_event_type = 'Lock'",
                                 {db::Value(erpDb->erpUser().name)});
            if (r.rows[0][0].AsInteger() > 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // PostgreSQL: true when every session of the ERP user is idle within a second (none runs a statement
    // any more, nor waits for a lock).
    bool ErpSessionsIdleWithinASecond() const {
        auto watcher = db::OpenConnection(ctbtest::PostgresAdmin());
        const auto bound = Clock::now() + std::chrono::seconds(1);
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

    bool OnPostgres() const { return erpDb->engine() == db::Engine::PostgreSQL; }

    static std::unique_ptr<ctbtest::TestDatabase> erpDb;
    std::unique_ptr<host::ErpSession> session;
    QPointer<TF_RDemonstrativoResultadoExercicio> window;
    std::vector<std::string> errors;
    CTB003_ResultadoPDF before{};
    QStringList beforePages;
    std::string message, technical;
    QTemporaryDir dir;
    db::Query* holdWhenOpen = nullptr;
    std::unique_ptr<StatementHeld> held;
    std::unique_ptr<QTimer> watchdog;
    bool notStoppedInTime = false;
};

std::unique_ptr<ctbtest::TestDatabase> RunProgress::erpDb;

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
            ctbtest::WhenModal(ctbtest::IsProgressWindow, [&](QWidget* modal) {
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
                ExpectTheRunOverWithinASecond();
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
                EXPECT_TRUE(ErpSessionsIdleWithinASecond());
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
        const bool holdWhenHeard = statement && kSteps[i].heldOnceOpen;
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
                ExpectTheRunOverWithinASecond();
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
            EXPECT_TRUE(ErpSessionsIdleWithinASecond());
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
                        "orbis_fin.recebimento_titulo", "orbis_fin", nullptr};
    QString shownStep;
    bool blockedInTheServer = false, cancelled = false, detailShown = false, previewStayed = false;
    int pageBefore = 0, pageAfter = 0;
    ctbtest::WhenModal([&](QWidget*) {
        report_windows::TF_Preview* preview = report_windows::F_Preview;
        ASSERT_NE(preview, nullptr);
        report::ReportViewer& viewer = *preview->ppViewer1;
        preview->NumEdit1->setFocus(); // produces the report
        viewer.LastPage();
        pageBefore = viewer.AbsolutePageNo();
        std::optional<report::TextItem> figure;
        for (const report::PageItem& item : viewer.Pages().At(pageBefore - 1).items)
            if (const auto* text = std::get_if<report::TextItem>(&item);
                text && text->drill >= 0 &&
                viewer.Pages().Drills().At(text->drill).field == "DESCONTOS_CONCEDIDOS")
                figure = *text;
        ASSERT_TRUE(figure);
        HoldNow(receipts);
        ctbtest::WhenModal(ctbtest::IsProgressWindow, [&](QWidget* modal) {
            auto* progress = qobject_cast<ui::ProgressWindow*>(modal);
            ASSERT_NE(progress, nullptr);
            shownStep = progress->LabelEtapa->text();
            blockedInTheServer = !OnPostgres() || ErpSessionWaitsForALock();
            QTest::mouseClick(progress->B_Cancelar, Qt::LeftButton);
            cancelled = true;
            ExpectTheRunOverWithinASecond();
            ctbtest::WhenModal(
                [](QWidget* m) { return qobject_cast<report_windows::TF_DetalheFigura*>(m) != nullptr; },
                [&](QWidget* m) {
                    detailShown = true;
                    QTest::keyClick(m, Qt::Key_Escape);
                });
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
        EXPECT_TRUE(ErpSessionsIdleWithinASecond());
    }
    LetGo();
}

// A run that does not wait for the database shows no progress window, and the user never sees one.
TEST_F(RunProgress, FastRunShowsNoProgressWindow) {
    ProgressWindowsShown shown;
    EXPECT_EQ(Preview(), beforePages);
    CTB003_ResultadoPDF result{};
    EXPECT_EQ(RunUnattended(result), CTB003_OK) << message;
    EXPECT_EQ(shown.count, 0);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

} // namespace
