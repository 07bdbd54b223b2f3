// A failed accounting posting as a person meets it: the list of its inconsistencies instead of an error
// message, printed with the whole descriptions, and nothing left behind; on both engines.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <QToolButton>
#include <algorithm>

#include <memory>
#include <stdexcept>

#include "erp/erp_database.h"
#include "erp_session.h"
#include "modal_helpers.h"
#include "module/errors/erro_dialog.h"
#include "module/forms/processar_contabilizacao_inconsistencia.h"
#include "module/host/module_lifecycle.h"
#include "platform/db/query.h"
#include "platform/ui/exception_routing.h"
#include "platform/ui/query_slot_view.h"
#include "test_database.h"

namespace {

using errors::F_Erro;
using forms::F_ProcessarContabilizacaoInconsistencia;
using forms::TF_ProcessarContabilizacaoInconsistencia;

// A history long enough to be cut in the grid, with accents, so that cutting counts characters.
QString LongHistory() {
    QStringList words;
    for (int i = 1; i <= 60; ++i)
        words << QString("parcela%1 ação").arg(i);
    return words.join(' ');
}

// Records the modal windows that open; with `closeThem`, closes each one as soon as it shows, so that a
// window that should not have opened fails the test instead of holding it.
class ModalWatch : public QObject {
public:
    explicit ModalWatch(bool closeThem = false) : closeThem_(closeThem) { qApp->installEventFilter(this); }
    ~ModalWatch() override { qApp->removeEventFilter(this); }
    QStringList shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* w = qobject_cast<QWidget*>(watched);
            if (w && w->isWindow() && w->isModal()) {
                shown << w->objectName();
                if (auto* dialog = qobject_cast<QDialog*>(w); dialog && closeThem_)
                    QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    bool closeThem_;
};

class Inconsistencias : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        erpDb = std::make_unique<ctbtest::TestDatabase>(ctbtest::EngineUnderTest());
        auto admin = db::OpenConnection(erpDb->admin());
        admin->Execute("insert into orbis_fis.conta_contabil (conta, descricao) values (57, 'MERCADORIAS')",
                       {});
        admin->Execute("insert into orbis_fis.conta_contabil (conta, descricao) values (300, 'ENERGIA')", {});
        struct Line {
            int seq, hour;
            const char* especie;
            double debito, credito, valor;
            QString historico;
        };
        // By date and kind: the midnight line first, then the two of 10:00 by kind.
        const Line lines[] = {
            {1, 10, "RECIBO", 57, 300, 0, "Conta de luz"},
            {2, 0, "DUPLICATA A PAGAR", 9999, 57, 150.75, LongHistory()},
            {3, 10, "ADIANTAMENTO", 57, 57, 20, "Adiantamento"},
        };
        for (const Line& l : lines)
            admin->Execute(
                "insert into orbis_fis.lote_contabil (codigo_empresa, lote, sequencia, data, chave, "
                "especie, documento, conta_debito, conta_credito, valor, historico) values (1, 5, :s, "
                ":d, :c, :e, :doc, :deb, :cred, :v, :h)",
                {db::Value(l.seq), db::Value(db::EncodeDateTime(2024, 5, 6, l.hour, 0, 0)),
                 db::Value(700 + l.seq), db::Value(l.especie), db::Value("DOC " + std::to_string(l.seq)),
                 db::Value(l.debito), db::Value(l.credito), db::Value(l.valor),
                 db::Value(l.historico.toStdString())});
        // Batch 6: many lines whose value is missing.
        admin->ExecuteScript("begin");
        for (int seq = 1; seq <= 1234; ++seq)
            admin->Execute(
                "insert into orbis_fis.lote_contabil (codigo_empresa, lote, sequencia, data, chave, "
                "especie, documento, conta_debito, conta_credito, valor, historico) values (1, 6, :s, "
                ":d, :s, 'RECIBO', 'R', 57, 300, 0, 'x')",
                {db::Value(seq), db::Value(db::EncodeDateTime(2024, 5, 7, 0, 0, 0))});
        admin->ExecuteScript("commit");
    }
    static void TearDownTestSuite() { erpDb.reset(); }

    void SetUp() override {
        module::StartUp();
        session =
            std::make_unique<host::ErpSession>(host::HostSettings{erpDb->user(), erpDb->rolePassword()});
        session->SetCurrentCompany(1);
        module::SyncWithHost(session->handle());
        F_Erro->sMensagemTecnica = "anterior";
    }
    void TearDown() override {
        module::Finish();
        session.reset();
    }

    // Posts a batch the way a host does, under the module's error handling.
    bool Post(int lote) {
        const db::Dialects post = erp::PostBatchStatement();
        return F_Erro->RunStatementFromHost(
            QString::fromStdString(erpDb->engine() == db::Engine::PostgreSQL ? post.server : post.embedded),
            {{"empresa", 1.0}, {"lote", static_cast<double>(lote)}});
    }
    static std::int64_t Count(const std::string& sql) {
        db::Query q("Data_Base");
        q.SetSQL(sql);
        q.Open();
        return q.Fields(0).AsInteger();
    }

    static std::unique_ptr<ctbtest::TestDatabase> erpDb;
    std::unique_ptr<host::ErpSession> session;
};

std::unique_ptr<ctbtest::TestDatabase> Inconsistencias::erpDb;

TEST_F(Inconsistencias, APostingListsItsInconsistenciesPrintsThemWholeAndLeavesNothingBehind) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("inconsistencias.pdf");
    ModalWatch watch;
    QStringList rows;
    QString footer, headers, company, period;
    ctbtest::WhenModal([&](QWidget* modal) {
        auto* window = qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(modal);
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window, F_ProcessarContabilizacaoInconsistencia.data());
        ui::QuerySlotView& grid = *window->cxGrid1;
        for (int c = 0; c < TF_ProcessarContabilizacaoInconsistencia::kColumns; ++c)
            headers += grid.model()->headerData(c, Qt::Horizontal).toString() + "|";
        for (int r = 0; r < grid.model()->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < TF_ProcessarContabilizacaoInconsistencia::kColumns; ++c) {
                cells << grid.model()->index(r, c).data().toString();
                // Every value and title whole at this platform's font metrics, the last column aside
                // (it takes the rest of the grid).
                if (c + 1 < TF_ProcessarContabilizacaoInconsistencia::kColumns) {
                    const int text = std::max(grid.fontMetrics().horizontalAdvance(cells.back()),
                                              grid.horizontalHeader()->fontMetrics().horizontalAdvance(
                                                  grid.model()->headerData(c, Qt::Horizontal).toString()));
                    EXPECT_GE(grid.columnWidth(c), text + 8) << cells.back().toStdString();
                } else {
                    // The description, wrapped at the column's width, shows whole in its row: the
                    // history after the fault is what tells two rows of one document apart.
                    const QRect cell = grid.visualRect(grid.model()->index(r, c));
                    const QRect wrapped = grid.fontMetrics().boundingRect(
                        QRect(0, 0, cell.width() - 8, 100000), Qt::TextWordWrap, cells.back());
                    EXPECT_LE(wrapped.height(), cell.height())
                        << "row " << r << " shows " << cell.height() << " of the " << wrapped.height()
                        << " pixels its description needs";
                }
            }
            rows << cells.join('|');
        }
        footer = grid.FooterText(0);
        company = window->sEmpresaContabil;
        period = window->sPeriodoContabil;
        ctbtest::WhenModal([](QWidget* w) { return qobject_cast<QPrintDialog*>(w) != nullptr; },
                           [&](QWidget* w) {
                               auto* dialog = static_cast<QPrintDialog*>(w);
                               auto* name = dialog->findChild<QLineEdit*>("filename");
                               ASSERT_NE(name, nullptr);
                               name->setText(pdf);
                               dialog->accept();
                           });
        QTest::mouseClick(window->B_Imprime, Qt::LeftButton);
        QTest::keyClick(window->cxGrid1, Qt::Key_Escape);
    });
    EXPECT_FALSE(Post(5));

    // Only the list window: no error dialog on this path, and the last technical text kept.
    ASSERT_FALSE(watch.shown.isEmpty());
    EXPECT_EQ(watch.shown.first(), "F_ProcessarContabilizacaoInconsistencia");
    EXPECT_FALSE(watch.shown.contains("F_Erro"));
    EXPECT_EQ(F_Erro->sMensagemTecnica, "anterior");
    EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia.data(), nullptr);

    EXPECT_EQ(headers, "Empresa|Data|Chave|Espécie|Documento|Descrição|");
    const QString unknownAccount = "Conta de débito 9999 não cadastrada no plano de contas.\nHistórico: ";
    const QString whole = unknownAccount + LongHistory();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], "1|06/05/2024|702|DUPLICATA A PAGAR|DOC 2|" + whole.left(250));
    EXPECT_EQ(rows[1],
              "1|06/05/2024 10:00:00|703|ADIANTAMENTO|DOC 3|Conta de débito igual à conta de crédito.\n"
              "Histórico: Adiantamento");
    EXPECT_EQ(rows[2], "1|06/05/2024 10:00:00|701|RECIBO|DOC 1|Valor do lançamento deve ser maior que zero.\n"
                       "Histórico: Conta de luz");
    EXPECT_EQ(footer, "Total:3");
    EXPECT_EQ(company, "COMERCIAL TAVARES DE ALIMENTOS LTDA");
    EXPECT_TRUE(QRegularExpression("^\\d\\d/\\d\\d/\\d{4} a \\d\\d/\\d\\d/\\d{4}$").match(period).hasMatch())
        << period.toStdString();

    // The printed list: the header texts, and the whole description over several lines.
    QProcess text;
    text.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printed.contains("Relação Inconsistências Contabilização"));
    EXPECT_TRUE(printed.contains("Empresa: COMERCIAL TAVARES DE ALIMENTOS LTDA")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("Período: " + period));
    EXPECT_TRUE(printed.contains("Orbis - Sistemas Corporativos - RB"));
    EXPECT_TRUE(printed.contains("Pag.:"));
    // A date with a time of day prints the time under the date.
    EXPECT_TRUE(QRegularExpression("06/05/2024 +703 +ADIANTAMENTO.*\\n +10:00:00",
                                   QRegularExpression::DotMatchesEverythingOption)
                    .match(printed)
                    .hasMatch())
        << printed.toStdString();
    // The description column of the first row: its first line and every line under it up to the next row.
    const QStringList lines = printed.split('\n');
    int first = -1, column = -1;
    for (int i = 0; i < lines.size() && first < 0; ++i)
        if ((column = static_cast<int>(lines[i].indexOf("Conta de débito 9999"))) >= 0)
            first = i;
    ASSERT_GE(first, 0) << printed.toStdString();
    QStringList descriptionLines{lines[first].mid(column).trimmed()};
    for (int i = first + 1; i < lines.size() && lines[i].left(column).trimmed().isEmpty() &&
                            !lines[i].mid(column).trimmed().isEmpty();
         ++i)
        descriptionLines << lines[i].mid(column).trimmed();
    EXPECT_GE(descriptionLines.size(), 5);
    EXPECT_EQ(descriptionLines.join(' '), QString(whole).replace('\n', ' '));

    // Nothing left: the table is empty and the package forgot the posting.
    EXPECT_EQ(Count("select count(*) from orbis_fis.inconsistencia_contabilizacao"), 0);
    EXPECT_EQ(Count("select pkg_inconsistencia_contabil_grava_inconsistencia() from dual"), 0);
    EXPECT_EQ(Count("select count(*) from orbis_fis.inconsistencia_contabilizacao"), 0);
}

// The marker with nothing recorded: no window and no message.
TEST_F(Inconsistencias, MarkerWithNothingRecordedShowsNothing) {
    ModalWatch watch(true);
    ui::RunGuarded(nullptr, [] { throw std::runtime_error("ORA-20100: falha CTB_ONLINE no lote"); });
    EXPECT_TRUE(watch.shown.isEmpty()) << watch.shown.join(',').toStdString();
    EXPECT_EQ(F_Erro->sMensagemTecnica, "anterior");
    EXPECT_EQ(Count("select count(*) from orbis_fis.inconsistencia_contabilizacao"), 0);
}

// The marker must be written in capitals: in small letters the error is an ordinary one.
TEST_F(Inconsistencias, LowerCaseMarkerTakesTheNormalPath) {
    QString memo;
    ctbtest::WhenModal([&](QWidget* modal) {
        ASSERT_EQ(modal, F_Erro.data());
        memo = F_Erro->Memo1->toPlainText();
        F_Erro->SpeedButton1->click();
    });
    ui::RunGuarded(nullptr, [] { throw std::runtime_error("falha ctb_online no lote"); });
    EXPECT_EQ(memo, "Não foi possível concluir a operação no banco de dados.");
    EXPECT_EQ(F_Erro->sMensagemTecnica, "falha ctb_online no lote");
}

// A long list counts with a thousands separator; without a current company the header reads <Todas>.
TEST_F(Inconsistencias, ThousandsOfRowsAndNoCurrentCompany) {
    session->SetCurrentCompany(0);
    {
        db::Query q("Data_Base");
        q.SetSQL("select pkg_orbis_set_empresa(null) from dual");
        q.Open();
    }
    QString footer, company;
    int rows = 0;
    ctbtest::WhenModal([&](QWidget* modal) {
        auto* window = qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(modal);
        ASSERT_NE(window, nullptr);
        footer = window->cxGrid1->FooterText(0);
        company = window->sEmpresaContabil;
        rows = static_cast<int>(window->Q_Inconsistencia.RecordCount());
        QTest::mouseClick(window->B_Sair, Qt::LeftButton);
    });
    EXPECT_FALSE(Post(6));
    EXPECT_EQ(rows, 1234);
    EXPECT_EQ(footer, "Total:1.234");
    EXPECT_EQ(company, "<Todas>");
    EXPECT_EQ(Count("select count(*) from orbis_fis.inconsistencia_contabilizacao"), 0);
}

// Each database session has its own list: another user's rows neither join this posting's list nor go
// with its reset.
TEST_F(Inconsistencias, AnotherSessionsRowsStayOutOfTheListAndSurviveTheReset) {
    host::ErpSession other(host::HostSettings{erpDb->user(), erpDb->rolePassword()});
    other.connection().Execute(
        "insert into orbis_fis.inconsistencia_contabilizacao (codigo_empresa, especie, "
        "descricao_erro) values (2, 'OUTRA SESSAO', 'de outro usuario')",
        {});
    int rows = 0;
    ctbtest::WhenModal([&](QWidget* modal) {
        auto* window = qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(modal);
        ASSERT_NE(window, nullptr);
        rows = static_cast<int>(window->Q_Inconsistencia.RecordCount());
        QTest::mouseClick(window->B_Sair, Qt::LeftButton);
    });
    EXPECT_FALSE(Post(5));
    EXPECT_EQ(rows, 3);
    db::ResultSet left =
        other.connection().Execute("select especie from orbis_fis.inconsistencia_contabilizacao", {});
    ASSERT_EQ(left.rows.size(), 1u);
    EXPECT_EQ(left.rows[0][0].AsString(), "OUTRA SESSAO");
}

// The inconsistencies cannot be recorded: no list, and the user reads why in the error dialog.
TEST_F(Inconsistencias, ARecordingFailureShowsTheErrorDialogInsteadOfTheList) {
    auto admin = db::OpenConnection(erpDb->admin());
    const bool postgres = erpDb->engine() == db::Engine::PostgreSQL;
    admin->ExecuteScript(postgres ? "revoke insert on orbis_fis.inconsistencia_contabilizacao from orbis_user"
                                  : "drop trigger orbis_fis.inconsistencia_contabilizacao_insert");
    ModalWatch watch;
    QString memo;
    ctbtest::WhenModal([&](QWidget* modal) {
        ASSERT_EQ(modal, F_Erro.data());
        memo = F_Erro->Memo1->toPlainText();
        F_Erro->SpeedButton1->click();
    });
    EXPECT_FALSE(Post(5));
    admin->ExecuteScript(
        postgres ? "grant insert on orbis_fis.inconsistencia_contabilizacao to orbis_user"
                 : "create trigger orbis_fis.inconsistencia_contabilizacao_insert "
                   "instead of insert on inconsistencia_contabilizacao begin "
                   "insert into inconsistencia_contabilizacao_sessao (codigo_empresa, data, chave, "
                   "especie, documento, descricao_erro, sessao) values (new.codigo_empresa, "
                   "new.data, new.chave, new.especie, new.documento, new.descricao_erro, "
                   "sessao_id()); end");
    EXPECT_EQ(watch.shown, QStringList({"F_Erro"}));
    EXPECT_EQ(memo, postgres ? "Usuário sem permissão para esta operação."
                             : "Não foi possível concluir a operação no banco de dados.");
    EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia.data(), nullptr);
}

// A batch that does not exist is a business error of the package: its own text is the user message.
TEST_F(Inconsistencias, AMissingBatchShowsThePackagesOwnMessage) {
    QString memo;
    ctbtest::WhenModal([&](QWidget* modal) {
        ASSERT_EQ(modal, F_Erro.data());
        memo = F_Erro->Memo1->toPlainText();
        F_Erro->SpeedButton1->click();
    });
    EXPECT_FALSE(Post(99));
    EXPECT_EQ(memo, "Lote 99 da empresa 1 não encontrado.");
}

} // namespace
