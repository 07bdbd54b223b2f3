// The error dialog as the application's handler: what a user reads, and what the copy puts on the
// clipboard, on both engines.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <stdexcept>

#include "erp_session.h"
#include "modal_helpers.h"
#include "module/errors/erro_dialog.h"
#include "module/host/module_lifecycle.h"
#include "module/session/data_module_library.h"
#include "platform/db/query.h"
#include "platform/ui/exception_routing.h"
#include "platform/ui/silent_abort.h"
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
        QPushButton button;
        QObject::connect(&button, &QPushButton::clicked, ui::Guarded(&button, fail));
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

// A silent abort ends the action without any dialog.
TEST_F(ErroDialog, ASilentAbortNeverReachesTheDialog) {
    F_Erro->sMensagemTecnica = "anterior";
    ui::RunGuarded(nullptr, [] { ui::Abort(); });
    EXPECT_EQ(F_Erro->sMensagemTecnica, "anterior");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
