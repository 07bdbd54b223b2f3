/*
 * Runs the reports module through its host-facing calls (StartUp, SyncWithHost,
 * OpenIncomeStatement, Finish) against a test database, with an ERP session playing the host. The
 * usual path is that a test writes rows to the session table over the host's connection,
 * SyncWithHost attaches the module's Database1 to the host's handle and consumes the prefixed
 * rows, and the assertions read the module's global variables or the host's session. The module
 * lives in process-wide globals, so a test that calls Finish must start the module again before it
 * touches them. The database outlives the single test, while the module and the host session are
 * made anew for each one.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

#include "erp_session.h"
#include "modal_helpers.h"
#include "module/errors/erro_dialog.h"
#include "module/host/component_pack.h"
#include "module/host/module_application.h"
#include "module/host/module_lifecycle.h"
#include "module/host/session_handover.h"
#include "module/lookup/pesquisa_global.h"
#include "module/lookup/pesquisa_global2.h"
#include "module/lookup/pesquisa_global5.h"
#include "module/lookup/pesquisa_global5_report.h"
#include "module/reports/income_statement/income_statement_window.h"
#include "module/session/context_routines.h"
#include "module/session/data_module_library.h"
#include "module_loader.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/ui/exception_routing.h"
#include "test_database.h"

namespace {

using report_windows::TF_RDemonstrativoResultadoExercicio;

// Changes committed to the shared database carry over to the next test unless SetUp puts them
// back. The module's own state is not held here but reached through globals, which Finish and
// StartUp replace.
class ModuleSpine : public ::testing::Test {
protected:
    // Runs before the first SetUp, which already needs the users and the role password of erpDb.
    static void SetUpTestSuite() {
        erpDb = std::make_unique<ctbtest::TestDatabase>(ctbtest::EngineUnderTest());
    }
    // By now the last fixture object is gone, and with it the host session and the admin
    // connection that were using this database.
    static void TearDownTestSuite() { erpDb.reset(); }

    void SetUp() override {
        // The module's own settings, used when its database component connects by itself.
        setenv("CTB_SERVER", erpDb->user().server.c_str(), 1);
        // The final 1 makes setenv overwrite. That matters for CTB_ROLE_PASSWORD, which one test
        // sets to a wrong value and which would otherwise stay wrong for the tests after it.
        setenv("CTB_DB_USER", erpDb->user().userName.c_str(), 1);
        setenv("CTB_DB_PASSWORD", erpDb->user().password.c_str(), 1);
        setenv("CTB_ROLE_PASSWORD", erpDb->rolePassword().c_str(), 1);
        module::StartUp();
        host::HostSettings settings{erpDb->user(), erpDb->rolePassword()};
        // Made after StartUp, so the module has to come up without a host handle; it gets one only
        // when a test calls SyncWithHost or AttachHandle.
        hostSession = std::make_unique<host::ErpSession>(settings);
        admin = db::OpenConnection(erpDb->admin());
        hostSession->connection().Execute("delete from orbis.orbis_session", {});
        // Two tests leave the offset at 5 hours. Without this reset a later modal opening with the
        // real clocks would be refused, as the limit is three hours.
        admin->Execute("update orbis.ajuste_relogio set horas = 0", {});
    }

    // The module goes first because its database component may still be attached to the handle
    // that hostSession owns.
    void TearDown() override {
        module::Finish();
        hostSession.reset();
    }

    // Writes over the host's own connection, since a hand-over reads only the rows of its own
    // host. An absent value is stored as SQL null, and position decides the order in which the
    // module reads the rows, whatever the order of insertion.
    void WriteRow(const std::string& name, std::optional<std::string> value, double position) {
        hostSession->connection().Execute(
            "insert into orbis.orbis_session (name, c_value, n_value) values (:n, :v, :p)",
            {db::Value(name), value ? db::Value(*value) : db::Value(), db::Value(position)});
    }

    // Shows what a hand-over left behind, seen from the host's connection. Sorting by name keeps
    // the expected lists independent of the insertion order.
    std::vector<std::string> RemainingNames() {
        db::ResultSet r =
            hostSession->connection().Execute("select name from orbis.orbis_session order by name", {});
        std::vector<std::string> names;
        for (auto& row : r.rows)
            names.push_back(row[0].AsString());
        return names;
    }

    // Valid only while the module is started, as the global is dereferenced without a check. Don't
    // keep the reference across Finish, because the next start makes a new data module.
    session::TDataModule_Library& dm() { return *session::DataModule_Library; }
    int Language() { return dm().siLangDispatcher_Main->ActiveLanguage(); }

    static std::unique_ptr<ctbtest::TestDatabase> erpDb;
    std::unique_ptr<host::ErpSession> hostSession;
    std::unique_ptr<db::Connection> admin;
};

std::unique_ptr<ctbtest::TestDatabase> ModuleSpine::erpDb;

TEST_F(ModuleSpine, HandOverRowsBecomeTheParameterListAndTheLanguage) {
    struct Row {
        std::string name;
        std::optional<std::string> value;
        double position;
    };
    // The list in params is compared in order, and language is 1 wherever the rows give no usable
    // LANGUAGE. The names in remaining are the rows that the hand-over must not consume.
    struct Case {
        const char* what;
        std::vector<Row> rows;
        std::vector<std::string> params;
        int language;
        std::vector<std::string> remaining;
    };
    // In the first case LANGUAGE is inserted second but has position 1, so it leads the list. In
    // the line break case one row gives two entries, "MULTI=a" and "b", because the list is cut
    // from a text at its line ends.
    const Case cases[] = {
        {"two rows in position order",
         {{"*BDE*DEFAULT COMPANY", "5", 2}, {"*BDE*LANGUAGE", "2", 1}},
         {"LANGUAGE=2", "DEFAULT COMPANY=5"},
         2,
         {}},
        {"prefix inside the name is removed too",
         {{"*BDE*SERVER NAME*BDE*", "srv", 1}},
         {"SERVER NAME=srv"},
         1,
         {}},
        {"lower-case prefix ignored and kept",
         {{"*bde*LANGUAGE", "3", 1}, {"*BDE*X", "1", 2}},
         {"X=1"},
         1,
         {"*bde*LANGUAGE"}},
        {"repeated LANGUAGE: the first wins",
         {{"*BDE*LANGUAGE", "3", 1}, {"*BDE*LANGUAGE", "2", 2}},
         {"LANGUAGE=3", "LANGUAGE=2"},
         3,
         {}},
        {"null value", {{"*BDE*VAZIO", std::nullopt, 1}}, {"VAZIO="}, 1, {}},
        {"value with a line break", {{"*BDE*MULTI", "a\r\nb", 1}}, {"MULTI=a", "b"}, 1, {}},
        {"language not an integer", {{"*BDE*LANGUAGE", "dois", 1}}, {"LANGUAGE=dois"}, 1, {}},
        {"other rows untouched",
         {{"OUTRO", "x", 1}, {"BDE*LANGUAGE", "2", 2}},
         {},
         1,
         {"BDE*LANGUAGE", "OUTRO"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Some cases leave rows on purpose, such as "*bde*LANGUAGE", and these would show up in
        // the next case's remaining names.
        hostSession->connection().Execute("delete from orbis.orbis_session", {});
        for (const Row& r : c.rows)
            WriteRow(r.name, r.value, r.position);
        // The module is not restarted between cases, so each pass also checks that a new hand-over
        // replaces the former list and language instead of adding to them.
        module::SyncWithHost(hostSession->handle());
        EXPECT_EQ(dm().Database1->Params(), c.params);
        EXPECT_EQ(Language(), c.language);
        EXPECT_EQ(RemainingNames(), c.remaining);
        EXPECT_TRUE(dm().Database1->Attached());
    }
    // A second DBSync without new rows: empty list, language 1.
    WriteRow("*BDE*LANGUAGE", "3", 1);
    module::SyncWithHost(hostSession->handle());
    EXPECT_EQ(Language(), 3);
    module::SyncWithHost(hostSession->handle());
    EXPECT_TRUE(dm().Database1->Params().empty());
    // The 3 of the previous hand-over is not kept: without a LANGUAGE row the language falls back
    // to 1.
    EXPECT_EQ(Language(), 1);
}

// Two hosts on the same database hand over at the same time: each module reads and consumes only its own
// host's rows.
TEST_F(ModuleSpine, HandOversOfHostsRunningAtTheSameTimeStayApart) {
    host::ErpSession other(host::HostSettings{erpDb->user(), erpDb->rolePassword()});
    other.connection().Execute("insert into orbis.orbis_session (name, c_value, n_value) values (:n, :v, :p)",
                               {db::Value("*BDE*LANGUAGE"), db::Value("3"), db::Value(1.0)});
    WriteRow("*BDE*LANGUAGE", "2", 1);
    module::SyncWithHost(hostSession->handle());
    // If the rows were shared between the hosts, the list would hold two LANGUAGE entries, 2 and
    // 3, both at position 1.
    EXPECT_EQ(dm().Database1->Params(), std::vector<std::string>{"LANGUAGE=2"});
    EXPECT_EQ(Language(), 2);
    EXPECT_TRUE(RemainingNames().empty());
    db::ResultSet left = other.connection().Execute("select c_value from orbis.orbis_session", {});
    ASSERT_EQ(left.rows.size(), 1u);
    EXPECT_EQ(left.rows[0][0].AsString(), "3");
}

// Attaches the handle directly instead of calling SyncWithHost, which would consume the rows
// first. This way the raw text is visible before it becomes the parameter list: the last line is
// ended too, and reading the text already removes the rows.
TEST_F(ModuleSpine, HandOverTextEndsEachLineWithCrLf) {
    WriteRow("*BDE*LANGUAGE", "2", 1);
    WriteRow("*BDE*DEFAULT COMPANY", "5", 2);
    dm().Database1->AttachHandle(hostSession->handle());
    EXPECT_EQ(module::LerParametrosSessao(), "LANGUAGE=2\r\nDEFAULT COMPANY=5\r\n");
    EXPECT_TRUE(RemainingNames().empty());
}

TEST_F(ModuleSpine, OwnConnectionRunsAfterConnectAttachedHandleDoesNot) {
    // Before DBSync a dataset connects the component by itself: role, NLS and company 1.
    hostSession->SetCurrentCompany(2);
    // The host's session was just set to company 2, so a 1 here can only come from the component's
    // own connection, where the after-connect step chose it.
    EXPECT_EQ(session::EmpresaAtual().toInt(), 1);
    EXPECT_EQ(session::NomeEmpresa(2), "DISTRIBUIDORA SERRA AZUL S.A."); // needs the role on the server
    // Kept so that it can be looked up after the hand-over has replaced it.
    db::Handle own = dm().Database1->GetHandle();
    EXPECT_FALSE(dm().Database1->Attached());

    module::SyncWithHost(hostSession->handle());
    EXPECT_FALSE(db::Session::Default().Owns(own)); // the own connection was really closed
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(session::EmpresaAtual().toInt(), 2); // the host's company, untouched
        // Closing the datasets makes the next pass open them again on the attached handle. If the
        // after-connect step ran there, the company would jump from 2 back to 1.
        dm().Database1->CloseDataSets();
    }
    // The other direction: the module sets the company in the session it shares with the host, so
    // the host reads 3.
    dm().SetEmpresa(3);
    EXPECT_EQ(hostSession->CurrentCompany(), 3);
}

TEST_F(ModuleSpine, AfterConnectFailureReachesTheOpeningDatasetAndKeepsTheConnection) {
    // Set after StartUp and still effective, since the role password is read when the component
    // connects.
    setenv("CTB_ROLE_PASSWORD", "wrong", 1);
    db::Query q("Data_Base");
    // Needs no role, so the query itself cannot fail for lack of rights; the only error expected
    // comes from the step after connecting.
    q.SetSQL("select 1 as um from dual");
    try {
        q.Open();
        ADD_FAILURE() << "the dataset opened although enabling the role failed";
    } catch (const db::Error& e) {
        // The role's failure, not a connection that never came up.
        EXPECT_NE(std::string(e.what()).find("role ORBIS_USER not enabled"), std::string::npos) << e.what();
    }
    ASSERT_TRUE(dm().Database1->Connected());
    EXPECT_FALSE(dm().Database1->Attached()); // its own connection, kept open
    db::Handle own = dm().Database1->GetHandle();
    // The second opening succeeds because the connection is already up and the after-connect step,
    // still with the wrong password, does not run again. The unchanged handle below shows that
    // there was no reconnect.
    q.Open();
    EXPECT_EQ(q.FieldByName("um").AsInteger(), 1);
    EXPECT_EQ(dm().Database1->GetHandle(), own);
}

TEST_F(ModuleSpine, ForeignHandleIsRefusedAfterTheHandlerIsInstalled) {
    // An earlier test's SyncWithHost may have left a handler installed in this process, which
    // would make the check below pass without cause.
    ui::ClearExceptionHandler();
    db::Session other;
    // A live, working handle, but opened by another db::Session than the default one, and this
    // alone makes the module refuse it.
    db::Handle foreign = other.Connect(erpDb->admin());
    EXPECT_THROW(module::SyncWithHost(foreign), db::Error);
    EXPECT_TRUE(ui::HasExceptionHandler());
    EXPECT_FALSE(dm().Database1->Connected());
}

TEST_F(ModuleSpine, ContextRoutines) {
    module::SyncWithHost(hostSession->handle());
    EXPECT_EQ(session::NomeEmpresa(3), "PADARIA SãO JOSé LTDA");
    // An unknown company gives an empty name, unlike zero or less, which gives "<Todas>".
    EXPECT_EQ(session::NomeEmpresa(99), "");

    hostSession->SetCurrentCompany(1);
    std::optional<QImage> logo = session::LogotipoEmpresa();
    ASSERT_TRUE(logo.has_value());
    EXPECT_EQ(logo->size(), QSize(120, 60));
    // A missing logo or a missing company gives an empty optional, not an error or a blank
    // picture.
    for (double company : {3.0, 99.0}) {
        hostSession->SetCurrentCompany(company);
        EXPECT_FALSE(session::LogotipoEmpresa().has_value()) << company;
    }

    // With a null company in the session the value converts to 0, and 0 in turn is named
    // "<Todas>".
    hostSession->connection().Execute("select pkg_orbis_set_empresa(null) from dual", {});
    EXPECT_EQ(session::EmpresaAtual().toInt(), 0);
    EXPECT_EQ(session::NomeEmpresa(session::EmpresaAtual().toDouble()), "<Todas>");

    // Compared in lower case, so the case in which the server reports its user name does not
    // matter.
    EXPECT_EQ(session::UsuarioBanco().toLower().toStdString(), erpDb->erpUser().name);

    admin->Execute("update orbis.ajuste_relogio set horas = 5", {});
    double local = report_windows::RunClocks::System().local();
    double server = session::DataHoraServidor().days;
    // Times are in days: 5.0 / 24 is about 0.2083, and 2.0 / 1440 allows two minutes for the time
    // between the two readings and for small clock differences.
    EXPECT_NEAR(server - local, 5.0 / 24, 2.0 / 1440);
    EXPECT_NE(server, std::floor(server)); // the time of day, not only the date

    // Zero or less names all companies without asking the database.
    dm().Database1->SetAliasName("Outro");
    EXPECT_EQ(session::NomeEmpresa(0), "<Todas>");
    EXPECT_EQ(session::NomeEmpresa(-2), "<Todas>");
    dm().Database1->SetAliasName("Data_Base");
}

// The limit is 0.125 day, three hours, and exactly three hours still passes. Both argument orders
// are tried, since only the distance counts and not which clock is ahead.
TEST_F(ModuleSpine, ClockCheckBounds) {
    struct Case {
        double offset;
        bool refused;
    };
    // About 86 microseconds. Doubles near 46000 lie some 7e-12 apart, so this step survives the
    // addition, while 46000.5 and 0.125 are exact in binary and hit the limit precisely.
    const double eps = 1e-9;
    const Case cases[] = {
        {0, false}, {0.125, false}, {-0.125, false}, {0.125 + eps, true}, {-0.125 - eps, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(report_windows::ClocksTooFarApart(46000.5 + c.offset, 46000.5), c.refused) << c.offset;
        EXPECT_EQ(report_windows::ClocksTooFarApart(46000.5, 46000.5 + c.offset), c.refused) << c.offset;
    }
}

TEST_F(ModuleSpine, ModalRunChecksTheClocksModelessDoesNot) {
    module::SyncWithHost(hostSession->handle());
    // Takes the server's time first, whereas RunClocks is filled with the local clock first.
    // Swapping either order would go unnoticed by the clock check, which is symmetric.
    auto clocks = [](double server, double local) {
        return report_windows::RunClocks{[local] { return local; }, [server] { return server; }};
    };

    // Exactly three hours apart: the window opens, and is freed after it closes.
    QString seen, seenClass;
    // Must be arranged before the call, because a modal opening returns only after its window has
    // been closed.
    ctbtest::CloseNextModal(&seen, &seenClass);
    module::OpenIncomeStatement(true, clocks(46000.5, 46000.5 - 0.125));
    EXPECT_EQ(seen, "Demonstrativo do Resultado do Exercício");
    EXPECT_TRUE(report_windows::F_RDemonstrativoResultadoExercicio.isNull());

    // A hair more: only the warning, the window never shows.
    ctbtest::CloseNextModal(&seen, &seenClass);
    module::OpenIncomeStatement(true, clocks(46000.5, 46000.5 - 0.125 - 1e-9));
    EXPECT_EQ(seen, "Data/hora do servidor é muito diferente do computador local.");
    EXPECT_EQ(seenClass, "QMessageBox");
    EXPECT_TRUE(report_windows::F_RDemonstrativoResultadoExercicio.isNull());

    // Modeless: days apart and still opened; two calls leave two windows, the variable on the second.
    module::OpenIncomeStatement(false, clocks(46000.5, 46010.0));
    // The global is overwritten by the next opening, so the first window has to be remembered here
    // to be checked afterwards.
    QPointer<TF_RDemonstrativoResultadoExercicio> first = report_windows::F_RDemonstrativoResultadoExercicio;
    module::OpenIncomeStatement(false, clocks(46000.5, 46010.0));
    QPointer<TF_RDemonstrativoResultadoExercicio> second = report_windows::F_RDemonstrativoResultadoExercicio;
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.data(), second.data());
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    // Closed by the user, a modeless window is freed with everything it holds.
    QTest::mouseClick(first->B_Sair, Qt::LeftButton);
    // A deleteLater only posts an event, and outside a running event loop nothing delivers it.
    // Without this call the window would still exist at the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_FALSE(second.isNull());
    second->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());

    // With the real server clock five hours ahead the modal call only warns.
    admin->Execute("update orbis.ajuste_relogio set horas = 5", {});
    // The offset set above is read through the default clocks, as the call below passes none.
    ctbtest::CloseNextModal(&seen, &seenClass);
    module::OpenIncomeStatement(true);
    EXPECT_EQ(seenClass, "QMessageBox");
}

// A clock that cannot be read ends the call with its error, and the window it made is freed all the same.
TEST_F(ModuleSpine, WindowIsFreedWhenTheServerClockCannotBeRead) {
    module::SyncWithHost(hostSession->handle());
    for (bool modal : {true, false}) {
        // The local clock answers and the server clock throws. The modeless call must fail as
        // well, so it reads the server clock even though it does not refuse on the difference.
        report_windows::RunClocks broken{[] { return 46000.5; },
                                         []() -> double { throw db::Error("connection lost"); }};
        EXPECT_THROW(module::OpenIncomeStatement(modal, broken), db::Error) << modal;
        EXPECT_TRUE(report_windows::F_RDemonstrativoResultadoExercicio.isNull()) << modal;
    }
}

// The lookup dialogs exist from load, hidden under the module's application window, until LibExit, which
// empties each variable before freeing its window.
TEST_F(ModuleSpine, LookupDialogsLiveFromLoadToLibExit) {
    // These are separate pointers to the same windows, so they go on watching the objects after
    // the module has emptied its own variables.
    QPointer<lookup::TF_PesquisaGlobal> first = lookup::F_PesquisaGlobal;
    QPointer<lookup::TF_PesquisaGlobal2> second = lookup::F_PesquisaGlobal2;
    QPointer<lookup::TF_PesquisaGlobal5> pesquisa = lookup::F_PesquisaGlobal5;
    QPointer<lookup::TF_PesquisaGlobal5Report> report = lookup::F_PesquisaGlobal5Report;
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    ASSERT_FALSE(pesquisa.isNull());
    ASSERT_FALSE(report.isNull());
    for (QWidget* w :
         std::initializer_list<QWidget*>{first.data(), second.data(), pesquisa.data(), report.data()}) {
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(w->parentWidget(), module::ModuleApplication::Instance().ApplicationWindow());
    }
    // Freed in creation order, each variable emptied before its window goes.
    std::vector<std::string> freed;
    // The handler runs while Finish is freeing the windows. Seeing the next dialog's variable
    // still set shows that this window went before its successor; the last dialog has no successor
    // to look at.
    QObject::connect(first.data(), &QObject::destroyed, [&freed] {
        freed.push_back(lookup::F_PesquisaGlobal.isNull() && !lookup::F_PesquisaGlobal2.isNull()
                            ? "F_PesquisaGlobal emptied"
                            : "F_PesquisaGlobal out of order");
    });
    QObject::connect(second.data(), &QObject::destroyed, [&freed] {
        freed.push_back(lookup::F_PesquisaGlobal2.isNull() && !lookup::F_PesquisaGlobal5.isNull()
                            ? "F_PesquisaGlobal2 emptied"
                            : "F_PesquisaGlobal2 out of order");
    });
    QObject::connect(pesquisa.data(), &QObject::destroyed, [&freed] {
        freed.push_back(lookup::F_PesquisaGlobal5.isNull() && !lookup::F_PesquisaGlobal5Report.isNull()
                            ? "F_PesquisaGlobal5 emptied"
                            : "F_PesquisaGlobal5 out of order");
    });
    QObject::connect(report.data(), &QObject::destroyed, [&freed] {
        freed.push_back(lookup::F_PesquisaGlobal5Report.isNull() ? "F_PesquisaGlobal5Report emptied"
                                                                 : "F_PesquisaGlobal5Report not emptied");
    });
    module::Finish();
    EXPECT_EQ(freed,
              (std::vector<std::string>{"F_PesquisaGlobal emptied", "F_PesquisaGlobal2 emptied",
                                        "F_PesquisaGlobal5 emptied", "F_PesquisaGlobal5Report emptied"}));
    module::StartUp(); // for the fixture's own tear-down
}

// LibExit while each lookup dialog is open (the host freeing the module from inside the dialog's loop):
// each window is freed once, and the call that opened it returns as a cancel without touching it.
TEST_F(ModuleSpine, LibExitWithALookupOpenFreesItOnceAndTheCallReturnsAsACancel) {
    module::SyncWithHost(hostSession->handle());
    const std::string companies = "select codigo_empresa as \"CODIGO\", razao_social as \"NOME\" from "
                                  "orbis_fis.empresa";
    // Each entry opens one dialog and returns true when the result means cancel. The dialog
    // variables are read when the function is called, so after a restart they lead to the new
    // windows.
    const std::vector<std::pair<const char*, std::function<bool()>>> opens = {
        {"F_PesquisaGlobal5",
         [&] {
             return lookup::F_PesquisaGlobal5->Open(companies, 1, 2, 1, lookup::pgWordSearch, "").isNull();
         }},
        {"F_PesquisaGlobal2",
         [&] {
             return lookup::F_PesquisaGlobal2->Open(companies, 1, 2, 1, lookup::pgWordSearch).isNull();
         }},
        {"F_PesquisaGlobal5Report",
         [&] {
             // This dialog takes its query from a field set beforehand and answers with an
             // optional, where the other two take arguments and return a value that is null on
             // cancel.
             lookup::F_PesquisaGlobal5Report->parametrosPesquisa.Sql = companies;
             return !lookup::F_PesquisaGlobal5Report->Open().has_value();
         }},
    };
    for (const auto& [name, open] : opens) {
        SCOPED_TRACE(name);
        QPointer<QWidget> shown;
        bool wasShown = false;
        // Registered before open(), which blocks in the dialog's own event loop; the callback runs
        // inside that loop.
        ctbtest::WhenModal([&](QWidget* modal) {
            shown = modal;
            // The name must be read before Finish, which frees the window that modal points to.
            wasShown = modal->objectName() == QString(name);
            module::Finish();
        });
        EXPECT_TRUE(open());
        // Should the dialog not have appeared, the callback would still be waiting and would fire
        // on the next entry's dialog, with references to this pass's variables.
        ctbtest::ForgetPendingModalAnswers();
        EXPECT_TRUE(wasShown);
        EXPECT_TRUE(shown.isNull()) << "freed with the module";
        // The next entry needs a started module attached to the host, and so does the fixture's
        // tear-down path that follows the last one.
        module::StartUp();
        module::SyncWithHost(hostSession->handle());
    }
}

// After a start-up that left no data module, the host's DBSync gets an error, not a crash.
TEST_F(ModuleSpine, DBSyncAfterAFailedStartUpReportsTheError) {
    module::Finish();
    // This marks the difference from a plain Finish, after which SyncWithHost starts the module
    // again by itself. With the pack initialized it does not, and must report the absent data
    // module.
    module::ComponentPack::Initialize(); // a start-up that stopped before its windows and data module
    try {
        module::SyncWithHost(hostSession->handle());
        ADD_FAILURE() << "DBSync went on without a data module";
    } catch (const std::exception& e) {
        // A result of 0 from rfind with start 0 means that the message begins with this text; more
        // may follow it.
        EXPECT_EQ(std::string(e.what()).rfind("O módulo de relatórios não foi iniciado", 0), 0u) << e.what();
    }
}

// A host that reconnects frees the module (LibExit) and loads it again; when the library stayed in
// memory meanwhile, no load-time start-up runs. Its DBSync starts the module again: the hand-over is
// read, the windows and the error dialog are there.
TEST_F(ModuleSpine, DBSyncAfterLibExitInTheSameLoadStartsTheModuleAgain) {
    module::Finish();
    // The row can be written while the module is down, because the host's connection does not
    // belong to the module.
    WriteRow("*BDE*LANGUAGE", "2", 1);
    EXPECT_NO_THROW(module::SyncWithHost(hostSession->handle()));
    // Stops the test on failure, as Language() dereferences this pointer.
    ASSERT_NE(session::DataModule_Library, nullptr);
    EXPECT_EQ(Language(), 2);
    EXPECT_FALSE(errors::F_Erro.isNull());
    EXPECT_FALSE(lookup::F_PesquisaGlobal5.isNull());
}

} // namespace
