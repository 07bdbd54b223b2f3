// The error dialog as the application's handler: what a user reads, and what the copy puts on the
// clipboard, on both engines.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "erp_session.h"
#include "modal_helpers.h"
#include "module/errors/erro_dialog.h"
#include "module/forms/consult_form5.h"
#include "module/host/module_lifecycle.h"
#include "module/session/data_module_library.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/report/pdf_device.h"
#include "platform/report/report.h"
#include "platform/ui/exception_routing.h"
#include "platform/ui/silent_abort.h"
#include "platform/xlsx/workbook.h"
#include "test_database.h"

namespace {

using errors::F_Erro;

class ErroDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        erpDb = std::make_unique<ctbtest::TestDatabase>(ctbtest::EngineUnderTest());
        auto admin = db::OpenConnection(erpDb->admin());
        admin->Execute("insert into orbis.mensagem_erro (prioridade, padrao, mensagem) values (:p, :pad, :m)",
                       {db::Value(1), db::Value("MULTI-LINHA"), db::Value("Linha um\nLinha dois")});
        admin->Execute("insert into orbis_fis.conta_contabil (conta, descricao) values (57, 'MERCADORIAS')",
                       {});
    }
    static void TearDownTestSuite() { erpDb.reset(); }

    void SetUp() override {
        module::StartUp();
        session =
            std::make_unique<host::ErpSession>(host::HostSettings{erpDb->user(), erpDb->rolePassword()});
        module::SyncWithHost(session->handle());
    }
    void TearDown() override {
        module::Finish();
        session.reset();
    }

    // A button of a window whose handler fails as `fail` does, clicked by the user; what the error
    // dialog showed and copied.
    struct Seen {
        QString memo, technical, clipboard;
        bool shown = false;
    };
    Seen ClickFailingButton(std::function<void()> fail) {
        forms::TF_Consult_Form5 window;
        QToolButton& button = *window.b_detalhe;
        QObject::connect(&button, &QToolButton::clicked, ui::Guarded(&window, fail));
        window.show();
        Seen seen;
        ctbtest::WhenModal([&](QWidget* modal) {
            seen.shown = modal == F_Erro.data();
            seen.memo = F_Erro->Memo1->toPlainText();
            seen.technical = F_Erro->sMensagemTecnica;
            F_Erro->Copiarinformaestcnicas1->trigger();
            seen.clipboard = QApplication::clipboard()->text();
            QTest::keyClick(F_Erro->Memo1, Qt::Key_Return);
        });
        QTest::mouseClick(&button, Qt::LeftButton);
        return seen;
    }
    Seen RunFailing(const std::string& sql) {
        return ClickFailingButton([sql] {
            db::Query q("Data_Base");
            q.SetSQL(sql);
            q.ExecSQL();
        });
    }
    bool Postgres() const { return erpDb->engine() == db::Engine::PostgreSQL; }

    static std::unique_ptr<ctbtest::TestDatabase> erpDb;
    std::unique_ptr<host::ErpSession> session;
};

std::unique_ptr<ctbtest::TestDatabase> ErroDialog::erpDb;

// A statement that fails in the database: the user reads the ERP's message, the copy holds both texts.
TEST_F(ErroDialog, ADatabaseErrorShowsTheErpsMessage) {
    std::string raw;
    Seen seen = ClickFailingButton([&raw] {
        db::Query q("Data_Base");
        q.SetSQL("select dividir(1, 0) as x from dual");
        try {
            q.Open();
        } catch (const std::exception& e) {
            raw = e.what();
            throw;
        }
    });
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.memo, "Divisão por zero em um cálculo do relatório. Verifique os valores cadastrados.");
    EXPECT_EQ(seen.technical.toStdString(), raw);
    EXPECT_EQ(seen.clipboard, "****** Mensagem Exibida ******\r\n" + seen.memo +
                                  "\r\n\r\n****** Mensagem Técnica ******\r\n" + QString::fromStdString(raw) +
                                  "\r\n");
    EXPECT_FALSE(F_Erro->isVisible());
    // The menu's lines as a menu draws them: the text, and the key after a tab.
    QStringList lines;
    for (const QAction* action : F_Erro->PopupMenu1->actions())
        lines << action->text() + (action->isShortcutVisibleInContextMenu() && !action->shortcut().isEmpty()
                                       ? "\t" + action->shortcut().toString(QKeySequence::NativeText)
                                       : QString());
    EXPECT_EQ(lines, QStringList({"Copiar informações técnicas", "Fechar\tEnter"}));
}

// On an X11 display the copy is a real selection that another program reads back as the same five lines.
TEST_F(ErroDialog, AnotherX11ClientReadsTheCopiedText) {
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "runs on an X11 display (the .x11 variant of this test, under Xvfb)";
    Seen seen = RunFailing("select dividir(1, 0) as x from dual");
    ASSERT_TRUE(seen.shown);
    QProcess xclip;
    QEventLoop loop; // the selection is served from this process's event loop while xclip asks for it
    QObject::connect(&xclip, &QProcess::finished, &loop, &QEventLoop::quit);
    xclip.start("xclip", {"-o", "-selection", "clipboard"});
    ASSERT_TRUE(xclip.waitForStarted());
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_EQ(xclip.state(), QProcess::NotRunning);
    const QString read = QString::fromUtf8(xclip.readAllStandardOutput());
    EXPECT_EQ(read, "****** Mensagem Exibida ******\r\n"
                    "Divisão por zero em um cálculo do relatório. Verifique os valores cadastrados.\r\n"
                    "\r\n"
                    "****** Mensagem Técnica ******\r\n" +
                        seen.technical + "\r\n");
}

// A message of several lines: all of them in the memo, and on the clipboard with CR LF between; a second
// error replaces the first everywhere.
TEST_F(ErroDialog, SeveralLinesAndTwoErrorsInARow) {
    Seen first = ClickFailingButton([] { throw std::runtime_error("falha MULTI-LINHA no lote"); });
    EXPECT_EQ(first.memo, "Linha um\nLinha dois");
    EXPECT_TRUE(
        first.clipboard.startsWith("****** Mensagem Exibida ******\r\nLinha um\r\nLinha dois\r\n\r\n"));
    Seen second = ClickFailingButton([] { throw std::runtime_error("outra falha qualquer"); });
    EXPECT_EQ(second.technical, "outra falha qualquer");
    EXPECT_FALSE(second.memo.contains("Linha um"));
    EXPECT_TRUE(second.clipboard.endsWith("****** Mensagem Técnica ******\r\noutra falha qualquer\r\n"));
}

// The database cannot be asked: the user still reads the raw text, and the application goes on.
TEST_F(ErroDialog, WhenTheLookupFailsTheRawTextIsShown) {
    session::DataModule_Library->Database1->SetAliasName("Outro");
    Seen seen = ClickFailingButton([] { throw std::runtime_error("conexão perdida com o servidor"); });
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.memo, "conexão perdida com o servidor");
    session::DataModule_Library->Database1->SetAliasName("Data_Base");
}

// The same fault reads the same on both engines, whatever each engine's own text says.
TEST_F(ErroDialog, EachFaultHasOneMessageOnBothEngines) {
    struct Case {
        const char* fault;
        std::string sql;
        QString message;
    };
    std::vector<Case> cases = {
        {"unique key", "insert into orbis_fis.conta_contabil (conta, descricao) values (57, 'OUTRA')",
         "Registro já cadastrado: já existe um registro com esta chave."},
        {"foreign key",
         "insert into orbis_fis.lancamento_contabil (codigo_empresa, lote, sequencia, data, conta_debito, "
         "conta_credito, valor, historico) values (1, 1, 1, (select sysdate from dual), 424242, 57, 10, 'x')",
         "Registro relacionado não encontrado ou ainda em uso por outro cadastro."},
        {"not null", "insert into orbis_fis.conta_contabil (conta, descricao) values (58, null)",
         "Campo obrigatório não informado."},
        {"division by zero", "select dividir(1, 0) as x from dual",
         "Divisão por zero em um cálculo do relatório. Verifique os valores cadastrados."},
        {"invalid number", "select to_number('12,5x') as x from dual",
         "Valor não numérico encontrado onde se esperava um número."},
    };
    if (Postgres()) {
        cases.push_back({"permission denied", "select * from orbis.senha_papel",
                         "Usuário sem permissão para esta operação."});
        cases.push_back({"business error",
                         "do $$begin raise exception 'ORBIS-20007: Período contábil fechado.'; end$$",
                         "Período contábil fechado."});
    }
    for (const Case& c : cases) {
        Seen seen = RunFailing(c.sql);
        EXPECT_TRUE(seen.shown) << c.fault;
        EXPECT_EQ(seen.memo, c.message) << c.fault << ": " << seen.technical.toStdString();
    }
}

// A report file that cannot be written: the user reads the writer's own words, which name the file, not
// the database's message for a fault it does not know.
TEST_F(ErroDialog, AFileThatCannotBeWrittenIsToldInItsOwnWords) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("nao-existe");
    report::Report report;
    struct Case {
        const char* format;
        QString path;
        std::function<void(const QString&)> write;
    };
    const std::vector<Case> cases = {
        {"PDF", folder + "/relatorio.pdf", [&report](const QString& p) { report::WritePdfFile(report, p); }},
        {"workbook", folder + "/planilha.xlsx",
         [](const QString& p) { xlsx::Workbook().Save(p.toStdString()); }},
    };
    for (const Case& c : cases) {
        Seen seen = ClickFailingButton([&c] { c.write(c.path); });
        EXPECT_TRUE(seen.shown) << c.format;
        EXPECT_EQ(seen.memo, "A pasta " + folder + " não existe. Não foi possível gravar " + c.path + ".")
            << c.format;
        EXPECT_EQ(seen.technical, seen.memo) << c.format;
    }
}

const QString kConnectionLost =
    "A conexão com o banco de dados foi perdida. Verifique a rede e o servidor e tente novamente.";

// The connection is lost: the message cannot be asked of it, the user reads the ERP's message for a lost
// connection (the raw text stays the technical one), and the application goes on handling the next error.
TEST_F(ErroDialog, ALostConnectionStillShowsTheErrorAndTheApplicationGoesOn) {
    if (!Postgres())
        GTEST_SKIP() << "an embedded database has no connection to lose";
    db::Query pid("Data_Base");
    pid.SetSQL("select pg_backend_pid() as pid from dual");
    pid.Open();
    auto admin = db::OpenConnection(erpDb->admin());
    admin->Execute("select pg_terminate_backend(cast(:p as integer))",
                   {db::Value(pid.FieldByName("pid").AsFloat())});
    Seen first = RunFailing("select 1 as x from dual");
    EXPECT_TRUE(first.shown);
    EXPECT_EQ(first.memo.toStdString(), kConnectionLost.toStdString()) << first.technical.toStdString();
    EXPECT_TRUE(first.technical.contains("terminating connection") ||
                first.technical.contains("server closed the connection unexpectedly"))
        << first.technical.toStdString();
    Seen second = ClickFailingButton([] { throw std::runtime_error("depois da queda"); });
    EXPECT_TRUE(second.shown);
    EXPECT_EQ(second.memo, "depois da queda");
}

// A session ended while a server function runs: the technical text keeps the server's message, not the
// statement the function ran, its lines, its caret or its context.
TEST_F(ErroDialog, ASessionEndedInsideAServerFunctionShowsNoStatementText) {
    if (!Postgres())
        GTEST_SKIP() << "an embedded database has no session to end";
    auto admin = db::OpenConnection(erpDb->admin());
    admin->ExecuteScript(
        "create or replace function public.ctb_teste_espera(segundos integer) returns integer "
        "language plpgsql as $$\nbegin\n  perform pg_sleep(segundos);\n  return 1;\nend $$");
    db::Query pid("Data_Base");
    pid.SetSQL("select pg_backend_pid() as pid from dual");
    pid.Open();
    const double backend = pid.FieldByName("pid").AsFloat();
    // Ends the session once the server shows it asleep inside the function, looking again at once until
    // then (each look is a round trip to the server); should the statement end first, nothing is ended.
    std::atomic<bool> over{false};
    std::thread ender([&] {
        auto watcher = db::OpenConnection(erpDb->admin());
        while (!over) {
            const db::ResultSet r = watcher->Execute("select count(*) from pg_stat_activity where pid = "
                                                     "cast(:p as integer) and wait_event = 'PgSleep'",
                                                     {db::Value(backend)});
            if (r.rows[0][0].AsInteger() > 0) {
                watcher->Execute("select pg_terminate_backend(cast(:p as integer))", {db::Value(backend)});
                return;
            }
        }
    });
    Seen seen = RunFailing("select public.ctb_teste_espera(600) as x from dual");
    over = true;
    ender.join();
    admin->ExecuteScript("drop function public.ctb_teste_espera(integer)");
    EXPECT_TRUE(seen.shown);
    EXPECT_TRUE(seen.technical.contains("terminating connection due to administrator command"))
        << seen.technical.toStdString();
    for (const QString& text : {seen.technical, seen.clipboard})
        for (const char* statementPart : {"pg_sleep", "QUERY", "LINE", "CONTEXT", "PL/pgSQL", "^", "perform"})
            EXPECT_FALSE(text.contains(statementPart)) << statementPart << " in " << text.toStdString();
}

// Every way the server or the client library words a lost connection reads as the one message, without
// asking any database (none can be asked here); the whole raw text stays the technical one.
TEST_F(ErroDialog, EveryLostConnectionTextReadsAsOneMessageWithoutTheDatabase) {
    const char* const texts[] = {
        "server closed the connection unexpectedly\n\tThis probably means the server terminated "
        "abnormally\n\tbefore or while processing the request.",
        "FATAL:  terminating connection due to administrator command",
        "FATAL:  terminating connection due to immediate shutdown command",
        "no connection to the server",
        "connection to server on socket \"/tmp/x/.s.PGSQL.5432\" failed: No such file or directory\n\tIs "
        "the server running locally and accepting connections on that socket?",
        "connection to server at \"db.example\" (10.0.0.5), port 5432 failed: Connection refused",
        "could not receive data from server: Connection reset by peer",
        "SSL connection has been closed unexpectedly",
    };
    session::DataModule_Library->Database1->SetAliasName("Outro");
    for (const char* text : texts) {
        Seen seen = ClickFailingButton([text] { throw db::Error(text); });
        EXPECT_TRUE(seen.shown) << text;
        EXPECT_EQ(seen.memo.toStdString(), kConnectionLost.toStdString()) << text;
        EXPECT_EQ(seen.technical, QString::fromUtf8(text));
        EXPECT_TRUE(
            seen.clipboard.endsWith("****** Mensagem Técnica ******\r\n" + QString::fromUtf8(text) + "\r\n"));
    }
    session::DataModule_Library->Database1->SetAliasName("Data_Base");
}

// Whatever goes wrong, neither the dialog, its technical text nor the copy carries a password: a login
// refused by the server, a lost connection, a failing statement.
TEST_F(ErroDialog, NoPasswordReachesTheDialogOrTheCopy) {
    const std::string wrong = "errada-" + erpDb->user().password;
    std::vector<std::pair<const char*, Seen>> seen;
    if (Postgres()) {
        seen.emplace_back("wrong password", ClickFailingButton([&] {
                              db::Database own("Senha_Errada");
                              own.SetParams({"SERVER NAME=" + erpDb->user().server,
                                             "USER NAME=" + erpDb->user().userName, "PASSWORD=" + wrong});
                              own.Open();
                          }));
        db::Query pid("Data_Base");
        pid.SetSQL("select pg_backend_pid() as pid from dual");
        pid.Open();
        db::OpenConnection(erpDb->admin())
            ->Execute("select pg_terminate_backend(cast(:p as integer))",
                      {db::Value(pid.FieldByName("pid").AsFloat())});
        seen.emplace_back("lost connection", RunFailing("select 1 as x from dual"));
    } else {
        seen.emplace_back("failing statement", RunFailing("select 1 / 0 as x from dual where nada = 1"));
    }
    for (const auto& [what, s] : seen) {
        EXPECT_TRUE(s.shown) << what;
        EXPECT_FALSE(s.clipboard.isEmpty()) << what;
        for (const std::string& secret : {wrong, erpDb->user().password, erpDb->rolePassword()})
            for (const QString& text : {s.memo, s.technical, s.clipboard})
                EXPECT_FALSE(text.contains(QString::fromStdString(secret)))
                    << what << ": " << text.toStdString();
    }
}

// A silent abort ends the action without any dialog.
TEST_F(ErroDialog, ASilentAbortNeverReachesTheDialog) {
    F_Erro->sMensagemTecnica = "anterior";
    ui::RunGuarded(nullptr, [] { ui::Abort(); });
    EXPECT_EQ(F_Erro->sMensagemTecnica, "anterior");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
