#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>

#include <dlfcn.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "erp_session.h"
#include "fixture.h"
#include "host_window.h"
#include "modal_helpers.h"
#include "module_loader.h"
#include "test_database.h"
#include "workbook_reader.h"

namespace {

class ModuleHost : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        erpDb = std::make_unique<ctbtest::TestDatabase>(ctbtest::EngineUnderTest());
    }
    static void TearDownTestSuite() { erpDb.reset(); }
    void SetUp() override {
        session =
            std::make_unique<host::ErpSession>(host::HostSettings{erpDb->user(), erpDb->rolePassword()});
    }

    // Server and user are the ones the session was opened with; only the language varies between
    // tests.
    host::HandOver HandOver(int language) const {
        return {erpDb->user().server, erpDb->user().userName, language, 2};
    }

    // Looks into the module from outside, through an object it hangs under the application while
    // loaded. With no such object the answer is -1, which is how a test sees that unloading took
    // everything away.
    static int ModuleLanguage() {
        QObject* dispatcher = qApp->findChild<QObject*>("siLangDispatcher_Main");
        return dispatcher ? dispatcher->property("activeLanguage").toInt() : -1;
    }

    // Counts on the same connection that WriteHandOver writes to, so the rows are seen whether or
    // not they were committed.
    long HandOverRows() {
        return static_cast<long>(session->connection()
                                     .Execute("select count(*) from orbis.orbis_session", {})
                                     .rows[0][0]
                                     .AsInteger());
    }

    static std::unique_ptr<ctbtest::TestDatabase> erpDb;
    std::unique_ptr<host::ErpSession> session;
};

std::unique_ptr<ctbtest::TestDatabase> ModuleHost::erpDb;

TEST_F(ModuleHost, ExportsOnlyItsEntryPoints) {
    std::string command = std::string("nm -D --defined-only ") + CTB_MODULE_PATH;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> functions;
    char line[512];
    while (fgets(line, sizeof line, pipe)) {
        char address[64], type[8], name[400];
        if (sscanf(line, "%63s %7s %399s", address, type, name) == 3 && (type[0] == 'T' || type[0] == 'W'))
            functions.insert(name);
    }
    pclose(pipe);
    // The three entry points of the host interface and the unattended run, with and without progress.
    EXPECT_EQ(functions, (std::set<std::string>{"DBSync", "Ex_F_RDemonstrativoResultadoExercicio", "LibExit",
                                                "Ex_RDemonstrativoResultadoExercicioPDF",
                                                "Ex_RDemonstrativoResultadoExercicioPDFProgresso",
                                                "Ex_RDemonstrativoResultadoExercicioDetalhe",
                                                "Ex_RDemonstrativoResultadoExercicioComparativo",
                                                "Ex_RDemonstrativoResultadoExercicioPorPeriodo"}));
}

// A choice the comparison export does not know is refused with its reason, before anything runs.
TEST_F(ModuleHost, TheComparisonExportRefusesUnknownChoices) {
    host::ModuleLoader loader;
    loader.Load(CTB_MODULE_PATH);
    void* module = dlopen(CTB_MODULE_PATH, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(module, nullptr);
    auto compare = reinterpret_cast<CTB003_GerarComparativo>(
        dlsym(module, "Ex_RDemonstrativoResultadoExercicioComparativo"));
    ASSERT_NE(compare, nullptr);
    const struct {
        int comparar, incluirGrafico;
        const char* message;
    } cases[] = {
        {3, 0,
         "Comparação desconhecida: use 0 (nenhuma), 1 (período anterior) ou 2 (mesmo período do ano "
         "anterior)."},
        {-1, 0, "Comparação desconhecida"},
        {1, 2, "Inclusão do gráfico desconhecida: use 0 (sem gráfico) ou 1 (com o gráfico)."},
    };
    for (const auto& c : cases) {
        const CTB003_PedidoComparativo request{
            {1, 45292, 45322, 0, "/nonexistent/x.pdf"}, c.comparar, c.incluirGrafico};
        char message[512] = {}, technical[512] = {};
        EXPECT_EQ(compare(&request, nullptr, message, sizeof message, technical, sizeof technical, nullptr,
                          nullptr),
                  CTB003_ERRO);
        EXPECT_EQ(std::string(message).rfind(c.message, 0), 0u) << message;
    }
    // The export by month or quarter checks its own two choices too.
    auto byPeriod = reinterpret_cast<CTB003_GerarPorPeriodo>(
        dlsym(module, "Ex_RDemonstrativoResultadoExercicioPorPeriodo"));
    ASSERT_NE(byPeriod, nullptr);
    const struct {
        int colunas, analiseVertical;
        const char* message;
    } periodCases[] = {
        {3, 0, "Colunas por período desconhecidas: use 0 (nenhuma), 1 (mensal) ou 2 (trimestral)."},
        {1, 2, "Análise vertical desconhecida: use 0 (sem a análise) ou 1 (com a análise)."},
    };
    for (const auto& c : periodCases) {
        const CTB003_PedidoPorPeriodo request{
            {{1, 45292, 45322, 0, "/nonexistent/x.pdf"}, 0, 0}, c.colunas, c.analiseVertical};
        char message[512] = {}, technical[512] = {};
        EXPECT_EQ(byPeriod(&request, nullptr, message, sizeof message, technical, sizeof technical, nullptr,
                           nullptr),
                  CTB003_ERRO);
        EXPECT_EQ(std::string(message), c.message);
    }
    dlclose(module);
    loader.LibExit();
    loader.Unload();
}

TEST_F(ModuleHost, HandsOverConnectionAndLanguage) {
    host::ModuleLoader loader;
    loader.Load(CTB_MODULE_PATH);
    // The language before any sync is 1, so handing over 2 shows that the change came from the
    // rows.
    EXPECT_EQ(ModuleLanguage(), 1);
    host::WriteHandOver(session->connection(), HandOver(2));
    EXPECT_EQ(HandOverRows(), 4);
    // The sync both applies the hand-over and clears it: four rows before, none after.
    loader.DBSync(session->handle());
    EXPECT_EQ(ModuleLanguage(), 2);
    EXPECT_EQ(HandOverRows(), 0);
    loader.LibExit();
    loader.Unload();
    EXPECT_EQ(ModuleLanguage(), -1); // nothing of the module is left
}

TEST_F(ModuleHost, LoadSyncReportExitUnloadRepeatedly) {
    for (int round = 0; round < 15; ++round) {
        SCOPED_TRACE(round);
        host::ModuleLoader loader;
        loader.Load(CTB_MODULE_PATH);
        // Languages run 1, 2, 3, 1 and so on, so each round asks for another one than the round
        // before and a value left over from an earlier load would show.
        host::WriteHandOver(session->connection(), HandOver(1 + round % 3));
        loader.DBSync(session->handle());
        ASSERT_EQ(ModuleLanguage(), 1 + round % 3);
        QString title;
        // Armed before the call, because the modal report window holds OpenIncomeStatement until
        // it is closed; the title is filled in by then.
        ctbtest::CloseNextModal(&title);
        loader.OpenIncomeStatement(true);
        EXPECT_EQ(title, "Demonstrativo do Resultado do Exercício");
        loader.OpenIncomeStatement(false); // left open: unloading takes it away
        loader.LibExit();
        loader.Unload();
    }
    // The host's connection survived every round.
    EXPECT_EQ(session->VisibleCompanies().size(), 2u);
}

TEST_F(ModuleHost, UnloadWithoutLibExitIsReportedAndSurvived) {
    host::ModuleLoader loader;
    loader.Load(CTB_MODULE_PATH);
    host::WriteHandOver(session->connection(), HandOver(1));
    loader.DBSync(session->handle());
    // Captures just the unloading, where the complaint about the skipped LibExit is written to the
    // standard error stream.
    testing::internal::CaptureStderr();
    loader.Unload();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Need call dxFinalize before free library!"), std::string::npos) << err;
    // Loading again shows that the process can still use the module after the improper unload.
    loader.Load(CTB_MODULE_PATH);
    EXPECT_EQ(ModuleLanguage(), 1);
    loader.LibExit();
    loader.Unload();
}

// The host window's workbook breaks the expenses down by cost object only when its box asks for it, as
// the report window does.
TEST_F(ModuleHost, WindowWorkbookBreaksExpensesDownOnlyWhenAsked) {
    // The window takes its settings from the environment, so they are set before it is made.
    const std::pair<const char*, std::string> settings[] = {{"CTB_MODULE", CTB_MODULE_PATH},
                                                            {"CTB_SERVER", erpDb->user().server},
                                                            {"CTB_DB_USER", erpDb->user().userName},
                                                            {"CTB_DB_PASSWORD", erpDb->user().password},
                                                            {"CTB_ROLE_PASSWORD", erpDb->rolePassword()}};
    for (const auto& [name, value] : settings)
        setenv(name, value.c_str(), 1);
    unsetenv("CTB_SETTINGS");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ctbtest::LoadIncomeStatementFixture(*db::OpenConnection(erpDb->admin()));
    auto window = std::make_unique<host::HostWindow>();
    window->show();
    auto button = [&](const QString& text) {
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        // The cast gives both returns the same type, which the lambda's deduced return type
        // requires.
        return static_cast<QPushButton*>(nullptr);
    };
    // The status line is found by position, as the last label in the window; a label added after
    // it would break this test.
    auto* status = window->findChildren<QLabel*>().back();
    auto* costObjects = window->findChild<QCheckBox*>();
    ASSERT_NE(costObjects, nullptr);
    EXPECT_EQ(costObjects->text(), "&Quebrar por Objeto de Custo");
    EXPECT_FALSE(costObjects->isChecked());
    QTest::mouseClick(button("&Conectar"), Qt::LeftButton);
    ASSERT_EQ(status->text(), "Conectado.");
    for (bool byCostObject : {false, true}) {
        SCOPED_TRACE(byCostObject);
        costObjects->setChecked(byCostObject);
        const QString path = dir.filePath(byCostObject ? "por-objeto.xlsx" : "simples.xlsx");
        // Queued before the click, since the file dialog runs inside the click's handler. A failed
        // ASSERT here leaves only the lambda, not the test.
        ctbtest::WhenModal([&](QWidget* modal) {
            auto* files = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(files, nullptr) << modal->metaObject()->className();
            files->selectFile(path);
            // accept is protected in QFileDialog, so it is called by name through the meta-object.
            QMetaObject::invokeMethod(files, "accept");
        });
        QTest::mouseClick(button("Demonstrativo em &planilha (.xlsx)..."), Qt::LeftButton);
        ASSERT_TRUE(ctbtest::WaitUntil([&] { return status->text().startsWith("Planilha gravada em"); }))
            << status->text().toStdString();
        bool headingSeen = false;
        for (const ctbtest::ReadSheet& sheet : ctbtest::ReadWorkbook(path))
            if (sheet.name == "Despesas")
                for (const ctbtest::ReadCell& cell : sheet.cells)
                    headingSeen = headingSeen || cell.value.toString() == "Objeto de Custo";
        // The heading must be absent in the first round and present in the second, so a box that
        // has no effect fails one of them.
        EXPECT_EQ(headingSeen, byCostObject);
    }
    window->close();
    window.reset();
    unsetenv("CTB_MODULE");
}

} // namespace
