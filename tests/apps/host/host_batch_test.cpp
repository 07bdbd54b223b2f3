#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>

#include "batch_mode.h"
#include "table_held.h"
#include "test_database.h"

namespace {

// The environment a batch run reads its settings from, put back as it was when the object goes.
class Environment {
public:
    ~Environment() {
        for (const auto& [name, value] : previous_)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }
    void Set(const std::string& name, const std::optional<std::string>& value) {
        if (!previous_.count(name)) {
            const char* old = std::getenv(name.c_str());
            previous_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }

private:
    std::map<std::string, std::optional<std::string>> previous_;
};

struct BatchRun {
    int code;
    std::string out;
    std::string err;
};

BatchRun RunHost(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = host::RunBatch(args, out, err);
    return {code, out.str(), err.str()};
}

class HostBatch : public ::testing::Test {
protected:
    void SetUp() override {
        env.Set("CTB_SETTINGS", std::nullopt);
        env.Set("CTB_SERVER", erpDb.user().server);
        env.Set("CTB_DB_USER", erpDb.user().userName);
        env.Set("CTB_DB_PASSWORD", erpDb.user().password);
        env.Set("CTB_ROLE_PASSWORD", erpDb.rolePassword());
    }

    ctbtest::TestDatabase erpDb{ctbtest::EngineUnderTest()};
    Environment env;
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ctb-host-batch-" + std::to_string(getpid()));
};

TEST_F(HostBatch, ListsTheCompaniesTheUserMaySee) {
    BatchRun run = RunHost({"--company", "2"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("Empresa atual: 2\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("1  Comercial Tavares de Alimentos Ltda"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("2  Distribuidora Serra Azul S.A."), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Padaria"), std::string::npos) << run.out;
    // Who is logged in is printed only when asked for.
    EXPECT_EQ(run.out.find("Usuário do banco"), std::string::npos) << run.out;
    run = RunHost({"--company", "2", "--verbose"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("Usuário do banco: " + erpDb.user().userName + "\n"), std::string::npos)
        << run.out;
}

// A session that cannot be opened is a failure (2), never "nothing to print" (1): the person reads the
// ERP's message, the engine's text follows for the log, and no secret is shown.
TEST_F(HostBatch, SessionsThatCannotOpenFailWithTheErpMessage) {
    const bool pg = erpDb.engine() == db::Engine::PostgreSQL;
    std::filesystem::create_directories(dir);
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* message;
    };
    std::vector<Case> cases = {
        {"wrong role password", [&] { env.Set("CTB_ROLE_PASSWORD", "errada-" + erpDb.rolePassword()); },
         "A senha do papel ORBIS_USER não confere e o papel não foi habilitado. Verifique "
         "CTB_ROLE_PASSWORD."},
        {"missing database",
         [&] {
             env.Set("CTB_SERVER",
                     pg ? erpDb.user().server + "_ausente" : "sqlite:" + (dir / "ausente").string());
         },
         "O banco de dados do ERP não foi encontrado. Verifique o servidor configurado."},
    };
    if (pg) {
        cases.push_back(
            {"server down",
             [&] { env.Set("CTB_SERVER", "postgresql:host=" + dir.string() + " port=5999 dbname=erp"); },
             "Não foi possível conectar ao servidor de banco de dados. Verifique se ele está no ar e "
             "tente novamente."});
        cases.push_back({"failed login",
                         [&] { env.Set("CTB_DB_PASSWORD", "errada-" + erpDb.user().password); },
                         "Usuário ou senha do banco de dados inválidos."});
    } else {
        cases.push_back({"damaged database",
                         [&] {
                             std::filesystem::create_directories(dir / "danificado");
                             std::ofstream(dir / "danificado" / "main.db") << std::string(8192, 'x');
                             env.Set("CTB_SERVER", "sqlite:" + (dir / "danificado").string());
                         },
                         "O banco de dados do ERP está danificado e não pode ser aberto."});
        // An empty file is no database of the ERP: it is refused, and left as it was.
        cases.push_back({"empty main.db",
                         [&] {
                             std::filesystem::create_directories(dir / "zerado");
                             std::ofstream(dir / "zerado" / "main.db");
                             env.Set("CTB_SERVER", "sqlite:" + (dir / "zerado").string());
                         },
                         "O banco de dados do ERP não foi encontrado. Verifique o servidor configurado."});
        cases.push_back({"empty folder",
                         [&] {
                             std::filesystem::create_directories(dir / "vazio");
                             env.Set("CTB_SERVER", "sqlite:" + (dir / "vazio").string());
                         },
                         "O banco de dados do ERP não foi encontrado. Verifique o servidor configurado."});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        c.arrange();
        const BatchRun run = RunHost({"--company", "1"});
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.err.rfind(std::string("ctb-host: ") + c.message + "\nctb-host: detalhe técnico: ", 0),
                  0)
            << run.err;
        for (const std::string& secret : {erpDb.user().password, erpDb.rolePassword()})
            EXPECT_EQ(run.err.find(secret), std::string::npos) << run.err;
    }
    if (!pg) {
        EXPECT_EQ(std::filesystem::file_size(dir / "zerado" / "main.db"), 0u);
    }
    std::filesystem::remove_all(dir);
}

// A table of the session's set-up held by another session or program past the lock wait: the ERP's busy
// message, the engine's text as the technical detail, whichever statement waited.
TEST_F(HostBatch, AHeldTableOfTheSessionGivesTheBusyMessage) {
    env.Set("CTB_LOCK_TIMEOUT", "0.2");
    const std::pair<const char*, const char*> tables[] = {{"orbis.usuario_empresa", "orbis"},
                                                          {"orbis_fis.empresa", "orbis_fis"}};
    for (const auto& [table, schema] : tables) {
        SCOPED_TRACE(table);
        if (erpDb.engine() == db::Engine::SQLite)
            ctbtest::UseRollbackJournal(erpDb, schema);
        const ctbtest::TableHeld held(erpDb, table, schema);
        const BatchRun run = RunHost({"--company", "1"});
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(
            run.err.rfind("ctb-host: O banco de dados está ocupado por outra operação. Tente novamente em "
                          "instantes.\nctb-host: detalhe técnico: ",
                          0),
            0)
            << run.err;
    }
}

// Settings that cannot be used are said to be so, naming what to fix, before any connection is tried.
TEST_F(HostBatch, UnusableSettingsAreRefusedSayingWhy) {
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "ctb.conf").string();
    auto writeSettings = [&](const std::string& text, mode_t mode) {
        std::ofstream(file) << text;
        chmod(file.c_str(), mode);
    };
    const std::string server = "CTB_SERVER=" + erpDb.user().server + "\n";
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::string message; // empty: the run succeeds; "connects": a connection is tried
    };
    std::vector<Case> cases = {
        {"missing file", [&] { env.Set("CTB_SETTINGS", (dir / "ausente.conf").string()); },
         "O arquivo de configuração \"" + (dir / "ausente.conf").string() + "\" (CTB_SETTINGS) não existe."},
        {"a password others may read",
         [&] {
             writeSettings(server + "CTB_ROLE_PASSWORD=" + erpDb.rolePassword() + "\n", 0644);
             env.Set("CTB_SETTINGS", file);
             env.Set("CTB_ROLE_PASSWORD", std::nullopt);
         },
         "O arquivo de configuração \"" + file +
             "\" guarda senhas e pode ser lido por outros usuários; restrinja o acesso ao dono com: chmod "
             "600 \"" +
             file + "\""},
        {"a private password",
         [&] {
             writeSettings(server + "CTB_ROLE_PASSWORD=" + erpDb.rolePassword() + "\n", 0600);
             env.Set("CTB_SETTINGS", file);
             env.Set("CTB_ROLE_PASSWORD", std::nullopt);
         },
         ""},
        {"no secret, readable by all",
         [&] {
             writeSettings(server, 0644);
             env.Set("CTB_SETTINGS", file);
         },
         ""},
        {"no user", [&] { env.Set("CTB_DB_USER", std::nullopt); },
         "Informe o usuário do banco de dados (CTB_DB_USER)."},
    };
    // A private file of another user: whoever owns it may rewrite it at will, so it is not one's settings.
    if (geteuid() == 0)
        cases.push_back(
            {"a file another user owns",
             [&] {
                 writeSettings(server, 0600);
                 ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
                 env.Set("CTB_SETTINGS", file);
             },
             "O arquivo de configuração \"" + file +
                 "\" pertence a outro usuário e não é usado; use um arquivo seu, com: chmod 600"});
    const std::string passwordInServer =
        "O servidor do banco de dados (SERVER NAME) não pode conter a senha: retire "
        "\"password=...\" dele e informe a senha em CTB_DB_PASSWORD.";
    for (const char* server : {"postgresql:host=/tmp port=5432 dbname=erp password=segredo-do-servidor",
                               "postgresql:host=/tmp dbname=erp\tPassWord = segredo-do-servidor",
                               "postgresql:postgresql://ana:segredo-do-servidor@localhost/erp"})
        cases.push_back({"a password in the server text",
                         [&env = env, server] { env.Set("CTB_SERVER", server); }, passwordInServer});
    // A word that only contains the key, or a user without a secret, is not a password.
    for (const char* server :
         {"postgresql:host=/tmp dbname=nopassword_db", "postgresql:postgresql://ana@/erp"})
        cases.push_back({"no password in the server text",
                         [&env = env, server] { env.Set("CTB_SERVER", server); }, "connects"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        c.arrange();
        const BatchRun run = RunHost({"--company", "1"});
        if (c.message.empty()) {
            EXPECT_EQ(run.code, 0) << run.err;
        } else if (c.message == "connects") {
            // Tried, and failed only for want of a server there.
            EXPECT_NE(run.err.find("detalhe técnico"), std::string::npos) << run.err;
        } else {
            EXPECT_EQ(run.code, 2);
            EXPECT_EQ(run.err, "ctb-host: " + c.message + "\n");
        }
        EXPECT_EQ(run.err.find("segredo-do-servidor"), std::string::npos);
    }
    std::filesystem::remove_all(dir);
}

// Calls that cannot mean anything are usage errors (2) that say what is wrong, before any connection.
TEST_F(HostBatch, MalformedCallsAreUsageErrors) {
    const std::string pdf = (dir / "r.pdf").string(), xlsx = (dir / "r.xlsx").string();
    const std::string longName(5000, 'x');
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--report", pdf, "--from", "2024-12-31", "--to", "2024-01-01"},
         "--from 2024-12-31 is after --to 2024-01-01"},
        {{"--report", "", "--from", "2024-01-01", "--to", "2024-01-31"},
         "--report needs a file path (.pdf or .xlsx)"},
        {{"--report", xlsx, "--from", "2024-01-01", "--to", "2024-01-31", "--explain", ""},
         "--explain needs the name of a figure (e.g. CMV)"},
        {{"--company", "1", "--company", "2"}, "--company given more than once"},
        {{"--cost-objects", "--cost-objects"}, "--cost-objects given more than once"},
        {{"--report"}, "--report needs a value"},
        {{"--report", "--from", "2024-01-01", "--to", "2024-01-31"}, "--report needs a value"},
        {{"--from", "2024-01-01", "--to", "2024-01-31"}, "--from needs --report"},
        {{"--to", "2024-01-31"}, "--to needs --report"},
        {{"--explain", "CMV"}, "--explain needs --report"},
        {{"--compare", "previous"}, "--compare needs --report"},
        {{"--report", pdf, "--from", "2024-01-01", "--to", "2024-01-31", "--compare", "yesterday"},
         "--compare needs previous or last-year, not 'yesterday'"},
        {{"--report", xlsx, "--from", "2024-01-01", "--to", "2024-01-31", "--explain", "CMV", "--compare",
          "previous"},
         "--explain lists one figure of one period: it takes no --compare"},
        {{"--chart"}, "--chart needs --report"},
        {{"--columns", "monthly"}, "--columns needs --report"},
        {{"--vertical"}, "--vertical needs --report"},
        {{"--report", pdf, "--from", "2024-01-01", "--to", "2024-01-31", "--columns", "weekly"},
         "--columns needs monthly or quarterly, not 'weekly'"},
        {{"--report", xlsx, "--from", "2024-01-01", "--to", "2024-01-31", "--explain", "CMV", "--vertical"},
         "--explain lists one figure of one period: it takes no --columns or --vertical"},
        {{"--cost-objects"}, "--cost-objects needs --report"},
        {{"--company", "12345678901234567891"},
         "--company '12345678901234567891' has more digits than a company code can hold"},
        {{"--report", xlsx, "--from", "2024-01-01", "--to", "2024-01-31", "--explain", "CMV", "--chart"},
         "--explain lists one figure of one period: it takes no --chart"},
        {{"--report", (dir / "r.txt").string(), "--from", "2024-01-01", "--to", "2024-01-31"},
         "--report needs a .pdf or .xlsx file, not '" + (dir / "r.txt").string() + "'"},
        {{"--report", pdf, "--from", "2024-02-30", "--to", "2024-03-31"},
         "invalid date '2024-02-30' for --from (expected YYYY-MM-DD)"},
        {{"--company", longName + "y"},
         "--company needs a company code (a number), not '" + std::string(66, 'x') + "..." +
             std::string(133, 'x') + "y'"},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(message);
        const BatchRun run = RunHost(args);
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.err, "ctb-host: " + message + "\n");
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
}

} // namespace
