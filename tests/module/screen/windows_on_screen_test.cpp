// Each kind of window of the module as the X server shows it, opened over the host's window as a user
// opens it: the screen shows what the window paints (its texts, its grid), never a window of one colour.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QStyleFactory>
#include <QTest>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "erp_session.h"
#include "fixture.h"
#include "modal_helpers.h"
#include "module/errors/erro_dialog.h"
#include "module/host/module_application.h"
#include "module/host/module_lifecycle.h"
#include "module/lookup/pesquisa_global.h"
#include "module/lookup/pesquisa_global2.h"
#include "module/lookup/pesquisa_global5.h"
#include "module/lookup/pesquisa_global5_report.h"
#include "module/reports/income_statement/figure_detail_window.h"
#include "module/reports/income_statement/income_statement_window.h"
#include "platform/format/date_time_format.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/exception_routing.h"
#include "platform/ui/message_dialogs.h"
#include "platform/ui/progress_run.h"
#include "platform/ui/query_slot_view.h"
#include "platform_input.h"
#include "screen_pixels.h"
#include "test_database.h"

namespace {

// Twelve materials whose text order differs from their codes' (PECA 10 comes right after PECA 1).
void LoadMaterials(db::Connection& c) {
    using V = std::vector<db::Value>;
    // One transaction holds the group and its materials, so other connections see either none of
    // them or the full set.
    c.ExecuteScript("begin");
    ctbtest::Put(c, "orbis_mat.grupo", "codigo_familia, codigo_grupo, nome", V{1, 900, "GRUPO DE TELA"});
    // Codes run from 9001 to 9012, so the tests pick out exactly these rows with "codigo_material
    // > 9000".
    for (int i = 1; i <= 12; ++i)
        ctbtest::Put(
            c, "orbis_mat.material",
            "codigo_material, descricao, tipo_material, aplicacao_direta, codigo_familia, codigo_grupo, "
            "unidade_estoque",
            V{9000 + i, "PECA " + std::to_string(i), "P", 0, 1, 900, "UN"});
    c.ExecuteScript("commit");
}

// The database is built once for the suite and shared. The module, the ERP session and the host's
// window are made anew for each test. Exceptions routed to the handler are collected in errors,
// and a test that leaves one there fails in TearDown.
class WindowsOnScreen : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        erpDb = std::make_unique<ctbtest::TestDatabase>(ctbtest::EngineUnderTest());
        auto admin = db::OpenConnection(erpDb->admin());
        ctbtest::LoadIncomeStatementFixture(*admin);
        LoadMaterials(*admin);
    }
    static void TearDownTestSuite() { erpDb.reset(); }

    void SetUp() override {
        // A skip here keeps the test body from running, but gtest still calls TearDown, which
        // therefore repeats the check before it touches a module that was not started.
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "needs an X display";
        module::StartUp();
        session =
            std::make_unique<host::ErpSession>(host::HostSettings{erpDb->user(), erpDb->rolePassword()});
        // The company is chosen before the module is given the session's handle, so the module
        // finds it already set when it syncs.
        session->SetCurrentCompany(1);
        module::SyncWithHost(session->handle());
        ui::SetExceptionHandler([this](QObject*, const std::exception& e) { errors.push_back(e.what()); });
        // The host's window, under every window the module opens, as on a user's screen.
        host = std::make_unique<QLabel>("ERP - Estação de Relatórios");
        host->setWindowTitle("ERP - Estação de Relatórios");
        host->setGeometry(100, 100, 1000, 800);
        host->show();
        // A window that never gets exposed ends SetUp with a fatal failure, and gtest then leaves
        // out the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        host->activateWindow();
    }

    void TearDown() override {
        if (QGuiApplication::platformName() != "xcb")
            return;
        // The reverse of SetUp: the module finishes while the session whose handle it was given
        // still exists, and the session goes last.
        host.reset();
        module::Finish();
        session.reset();
        // The message after << is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(errors.empty()) << errors.front();
    }

    // The window as the screen shows it: what it paints, in more than two colours.
    static void ExpectOnScreen(QWidget* window, const char* what) {
        // A fatal check leaves only this helper, not the test that called it. It keeps a null
        // window from reaching the wait below.
        ASSERT_NE(window, nullptr) << what;
        const ctbtest::OnScreen seen = ctbtest::WaitUntilOnScreen(window);
        EXPECT_LT(seen.differing, 0.01) << what << ": the screen differs from the window's own painting";
        // At least three colours are needed: a blank window has one, and a background with a
        // single flat shape has two, which is still refused.
        EXPECT_GT(seen.colours, 2) << what << ": one colour on the screen";
    }

    static std::unique_ptr<ctbtest::TestDatabase> erpDb;
    std::unique_ptr<host::ErpSession> session;
    std::unique_ptr<QLabel> host;
    std::vector<std::string> errors;
};

// Starts out null; SetUpTestSuite fills it before the first test and TearDownTestSuite empties it
// after the last.
std::unique_ptr<ctbtest::TestDatabase> WindowsOnScreen::erpDb;

TEST_F(WindowsOnScreen, MessageBoxAndErrorDialogShowTheirTexts) {
    // The look at the box is arranged before the box is opened, because MessageDlg returns only
    // once the box is closed. The callback has to reject it, or the test would wait for good.
    ctbtest::WhenModal([](QWidget* box) {
        ExpectOnScreen(box, "message box");
        static_cast<QDialog*>(box)->reject();
    });
    ui::MessageDlg("Informe o período do relatório.", ui::MessageType::Warning, QMessageBox::Ok);

    ctbtest::WhenModal([](QWidget* dialog) {
        // Translate is expected to show the module's one shared error dialog, not a dialog made
        // for the occasion.
        EXPECT_EQ(dialog, errors::F_Erro.data());
        ExpectOnScreen(dialog, "error dialog");
        static_cast<QDialog*>(dialog)->reject();
    });
    // The exception is only built and handed over, never thrown, so the dialog is tested apart
    // from the routing of exceptions.
    errors::F_Erro->Translate(host.get(), std::runtime_error("Divisão por zero em um cálculo do relatório."));
}

TEST_F(WindowsOnScreen, TheProgressWindowShowsItsStepAndCancel) {
    ui::ProgressRun::Settings settings;
    settings.owner = host.get();
    settings.title = "Demonstrativo do Resultado do Exercício";
    // With no delay the window is due at once, however short the work is.
    settings.delay = std::chrono::milliseconds(0);
    ui::ProgressRun run(std::move(settings));
    run.SetStep("Calculando o estoque");
    // Set by the callback that looks at the window and read by the work in Await, which run at the
    // same time; hence atomic.
    std::atomic<bool> seen{false};
    // The run makes its window at a moment of its own, so the check waits for Window() to stop
    // being null.
    ctbtest::When([&] { return run.Window() != nullptr; },
                  [&] {
                      ExpectOnScreen(run.Window(), "progress window");
                      seen = true;
                  });
    // The work lasts exactly until the window has been looked at. Work that ended sooner could
    // take the window away before it was drawn.
    run.Await([&] {
        while (!seen)
            std::this_thread::yield();
    });
    run.Finish();
    EXPECT_TRUE(seen);
}

TEST_F(WindowsOnScreen, AFiguresDetailShowsItsRows) {
    // The statement makes its own 40 rows, with values from 1.5 to 60, and needs no fixture data.
    // Its where clause only puts both date parameters to use: 31 March is not before 1 March, so
    // every row passes.
    const ctb::income_statement::FigureDetail generated{"Linhas geradas",
                                                        R"SQL(
with recursive n(i) as (select 1 union all select i + 1 from n where i < 40)
select cast(null as date) as "DATA", 'D' || i as "DOCUMENTO", 'Cliente ' || i as "PARCEIRO",
       'Juros no recebimento' as "DESCRICAO", i * 1.5 as "VALOR_ORIGINAL", 1 as "PARTICIPACAO",
       i * 1.5 as "VALOR", cast(null as varchar(10)) as "OBSERVACAO"
  from n
 where :data_final >= :data_inicial
)SQL",
                                                        {},
                                                        {"DOCUMENTO"}};
    ctb::income_statement::RunParameters run;
    run.codigoEmpresa = 1;
    // A valid date with a null QTime gives midnight, so both ends of the period are whole days.
    run.dataInicial = db::DateTime{format::DateTimeFromQDateTime(QDateTime(QDate(2024, 3, 1), QTime()))};
    run.dataFinal = db::DateTime{format::DateTimeFromQDateTime(QDateTime(QDate(2024, 3, 31), QTime()))};
    auto* detail = new report_windows::TF_DetalheFigura(host.get());
    // Closing the dialog deletes it, so there is no delete here and the pointer must not be used
    // once exec() has returned.
    detail->setAttribute(Qt::WA_DeleteOnClose);
    detail->Abrir(generated, run);
    ctbtest::WhenModal([](QWidget* window) {
        ExpectOnScreen(window, "figure detail");
        // The note column, last on the right, is in sight: the screen has room for every column.
        auto* grid = static_cast<report_windows::TF_DetalheFigura*>(window)->dbgDetalhe;
        // The column is looked up by field name, so the check does not depend on its position; -1
        // means it was not found and stops the check before any geometry is asked for.
        int note = -1;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->FieldName(c) == "OBSERVACAO")
                note = c;
        ASSERT_GE(note, 0);
        // Left edge plus width is the column's right edge in viewport coordinates: a column at 700
        // that is 120 wide ends at 820 and needs a viewport at least that wide.
        EXPECT_LE(grid->columnViewportPosition(note) + grid->columnWidth(note), grid->viewport()->width())
            << "the note column runs off the window's right edge";
        window->close();
    });
    detail->exec();
}

TEST_F(WindowsOnScreen, EachLookupShowsItsRows) {
    const QString companies =
        "select rowid as \"ROWID\", codigo_empresa as \"CODIGO\", razao_social as \"NOME\" "
        "from orbis_fis.empresa";
    const auto closeAfterLooking = [](const char* what) {
        // The name is captured by value because the callback runs after closeAfterLooking has
        // returned, inside the OpenFromHost call that follows. Each lookup needs its own call
        // beforehand, as each one blocks until its window is rejected.
        ctbtest::WhenModal([what](QWidget* window) {
            ExpectOnScreen(window, what);
            static_cast<QDialog*>(window)->reject();
        });
    };
    closeAfterLooking("F_PesquisaGlobal5");
    lookup::F_PesquisaGlobal5->OpenFromHost(companies, 2, 3, 3, 1, "CODIGO");
    closeAfterLooking("F_PesquisaGlobal2");
    lookup::F_PesquisaGlobal2->OpenFromHost(companies, 2, 3, 1, 1);
    closeAfterLooking("F_PesquisaGlobal");
    lookup::F_PesquisaGlobal->OpenFromHost(
        "select codigo_empresa as \"CODIGO\", razao_social as \"NOME\" from "
        "orbis_fis.empresa where upper(razao_social) like :WordSearch",
        1, true);
    closeAfterLooking("F_PesquisaGlobal5Report");
    lookup::F_PesquisaGlobal5Report->OpenFromHost(
        "select codigo_material as \"CODIGO\", descricao as \"DESCRICAO\" from orbis_mat.material "
        "where codigo_material > 9000 order by codigo_material",
        false);
}

// A click on a title, delivered as the window system delivers it, orders the rows on the server, and the
// screen shows them in the new order.
TEST_F(WindowsOnScreen, ATitleClickOrdersALookupsRowsOnScreen) {
    QStringList before, after;
    ctbtest::WhenModal([&](QWidget* window) {
        ui::QuerySlotView* grid = lookup::F_PesquisaGlobal5Report->cxGrid1DBTableView1;
        // Reads one column from the model, top to bottom, so two calls can be compared to see
        // whether the order changed.
        const auto shown = [grid](int column) {
            QStringList texts;
            for (int row = 0; row < grid->model()->rowCount(); ++row)
                texts << grid->model()->index(row, column).data().toString();
            return texts;
        };
        int descricao = -1;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->model()->headerData(c, Qt::Horizontal).toString() == "DESCRICAO")
                descricao = c;
        ASSERT_GE(descricao, 0);
        ExpectOnScreen(window, "materials before the click");
        before = shown(descricao);
        QHeaderView* titles = grid->horizontalHeader();
        // The point lies 10 pixels inside the title's left edge and halfway down the header, in
        // the coordinates of the header's viewport, which is the widget that gets the click.
        ctbtest::PlatformClick(titles->viewport(),
                               QPoint(titles->sectionViewportPosition(descricao) + 10, titles->height() / 2));
        // The click travels through the window system, so its effect comes later; the order read
        // straight after it could still be the old one.
        ctbtest::WaitUntil([&] { return shown(descricao) != before; });
        after = shown(descricao);
        ExpectOnScreen(window, "materials after the click");
        static_cast<QDialog*>(window)->reject();
    });
    lookup::F_PesquisaGlobal5Report->OpenFromHost(
        "select codigo_material as \"CODIGO\", descricao as \"DESCRICAO\" from orbis_mat.material "
        "where codigo_material > 9000 order by codigo_material",
        false);
    ASSERT_GE(before.size(), 12);
    EXPECT_EQ(before.mid(0, 3), QStringList({"PECA 1", "PECA 2", "PECA 3"}));
    // As text, "PECA 10" comes before "PECA 2" because "1" sorts before "2". An order by code
    // would have left PECA 2 in second place.
    EXPECT_EQ(after.mid(0, 3), QStringList({"PECA 1", "PECA 10", "PECA 11"}));
}

// The report window's drop-down lists open over it, drawn.
TEST_F(WindowsOnScreen, TheReportWindowsDropDownListsShowTheirChoices) {
    auto* window = new report_windows::TF_RDemonstrativoResultadoExercicio(
        module::ModuleApplication::Instance().ApplicationWindow());
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ExpectOnScreen(window, "report window");
    for (QComboBox* list : window->findChildren<QComboBox*>()) {
        // A hidden list cannot be opened by a user, and an empty one has no choices to draw.
        if (!list->isVisible() || list->count() == 0)
            continue;
        list->showPopup();
        // The choices appear in a top-level window of their own, reached through the view, so that
        // window is the one to compare with the screen.
        QWidget* popup = list->view()->window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
        ExpectOnScreen(popup, qPrintable("drop-down list " + list->objectName()));
        // Closed before the next list opens, so that one popup does not cover another.
        list->hidePopup();
    }
    window->close();
}

} // namespace
