// The income statement run by an unattended caller, without any window: no widget before, during or after
// its run, and the pages the report window's own run prints for the same choices.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include "erp_session.h"
#include "fixture.h"
#include "module/host/module_application.h"
#include "module/host/module_lifecycle.h"
#include "module/reports/income_statement/income_statement_window.h"
#include "module/reports/income_statement/unattended_income_statement.h"
#include "platform/db/database.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/lookup_combo_box.h"
#include "test_database.h"

namespace {

using report_windows::TF_RDemonstrativoResultadoExercicio;

// The pages' text, without the emission time, which differs from run to run.
QString PagesText(const QString& file) {
    // The layout option keeps columns in position, so a shifted figure changes the text, and the
    // final dash sends the text to standard output.
    QProcess p;
    p.start("pdftotext", {"-layout", file, "-"});
    p.waitForFinished(60000);
    // The pattern stops at line breaks, so the emission line is emptied but its break stays, and
    // the number of lines still counts in the comparison. Whatever else is printed on that line is
    // not compared.
    return QString::fromUtf8(p.readAllStandardOutput()).remove(QRegularExpression("[^\n]*Emissão[^\n]*"));
}

// The choices of a run, as an unattended caller and the window's user make them.
struct Choices {
    // The same number selects the window's combo item, indexes the list of Comparison values in
    // the first test and goes unchanged to the export, so all three must keep one order.
    int compare; // the index of "Comparar com"
    bool chart;
    bool costObjects;
    // A bare name, joined to the test's temporary directory. Its ending decides whether the pages
    // are compared as text.
    QString file;
};

// Covers each of the three comparisons and both values of each flag. The workbook run gets the
// widget checks but no text comparison, because pdftotext reads only PDF.
const std::vector<Choices>& Runs() {
    static const std::vector<Choices> runs = {{CTB003_COMPARAR_NENHUM, false, true, "plain.pdf"},
                                              {CTB003_COMPARAR_PERIODO_ANTERIOR, true, false, "compared.pdf"},
                                              {CTB003_COMPARAR_ANO_ANTERIOR, true, true, "book.xlsx"}};
    return runs;
}

// The database is shared by the whole suite, while the session and the output directory are new
// for each test.
class UnattendedRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        erpDb = std::make_unique<ctbtest::TestDatabase>(ctbtest::EngineUnderTest());
        auto admin = db::OpenConnection(erpDb->admin());
        ctbtest::LoadIncomeStatementFixture(*admin);
    }
    // Runs after the last test's TearDown, so no session outlives the database object.
    static void TearDownTestSuite() { erpDb.reset(); }

    void SetUp() override {
        session =
            std::make_unique<host::ErpSession>(host::HostSettings{erpDb->user(), erpDb->rolePassword()});
        session->SetCurrentCompany(1);
    }
    void TearDown() override { session.reset(); }

    // The window's run of the same choices, with the module loaded as a host loads it; the pages' text.
    QString WindowPages(const Choices& c) {
        // The module must be started and given the session's handle before the window is created,
        // and the window is deleted before Finish.
        module::StartUp();
        module::SyncWithHost(session->handle());
        auto* window = new TF_RDemonstrativoResultadoExercicio(
            module::ModuleApplication::Instance().ApplicationWindow());
        window->show();
        window->cbxEmpresa->SetKeyValue(1.0);
        window->Edt_DataInicial->SetDate(QDate(2024, 3, 1));
        window->Edt_DataFinal->SetDate(QDate(2024, 3, 31));
        window->ChkBxQuebrarObjetoCusto->setChecked(c.costObjects);
        window->CbxCompararCom->setCurrentIndex(c.compare);
        window->ChkBxIncluirGrafico->setChecked(c.chart);
        // The prefix keeps this run from overwriting the unattended file of the same name in the
        // same directory.
        const QString file = dir.filePath("window-" + c.file);
        // A non-fatal check, so the window is still deleted and the module finished when the run
        // fails.
        EXPECT_TRUE(window->RunReport(TF_RDemonstrativoResultadoExercicio::Output::PdfFile, file));
        delete window;
        module::Finish();
        return PagesText(file);
    }

    static std::unique_ptr<ctbtest::TestDatabase> erpDb;
    std::unique_ptr<host::ErpSession> session;
    QTemporaryDir dir;
};

std::unique_ptr<ctbtest::TestDatabase> UnattendedRun::erpDb;

// On the host's connection alone, as the module's export runs it: no widget before, at any step or after.
TEST_F(UnattendedRun, MakesNoWidgetAndPrintsWhatTheWindowPrints) {
    // Holds one entry per run, at the same index as in Runs().
    std::vector<QString> unattendedPages;
    {
        // The inner block destroys this Database before the second loop starts the module.
        db::Database database("Data_Base");
        database.AttachHandle(session->handle());
        // All unattended runs come before any window run, since widgets made by WindowPages would
        // upset the counts here.
        for (const Choices& c : Runs()) {
            ASSERT_TRUE(QApplication::allWidgets().isEmpty());
            report_windows::UnattendedRequest request;
            request.codigoEmpresa = 1;
            request.dataInicial = QDate(2024, 3, 1);
            request.dataFinal = QDate(2024, 3, 31);
            request.listarObjetoCusto = c.costObjects;
            request.comparison = std::vector<ctb::income_statement::Comparison>{
                ctb::income_statement::Comparison::None, ctb::income_statement::Comparison::PreviousPeriod,
                ctb::income_statement::Comparison::SameLastYear}[static_cast<std::size_t>(c.compare)];
            request.incluirGrafico = c.chart;
            request.file = dir.filePath(c.file);
            std::vector<qsizetype> widgetsAtSteps;
            request.progress = [&](const QString&) {
                widgetsAtSteps.push_back(QApplication::allWidgets().size());
                return false;
            };
            const std::optional<report_windows::UnattendedResult> result =
                report_windows::WriteIncomeStatement(request);
            ASSERT_TRUE(result) << c.file.toStdString();
            // Without a recorded step the next check would compare two empty lists and pass.
            EXPECT_FALSE(widgetsAtSteps.empty());
            // Three steps without widgets give 0, 0, 0; a widget present only at the second gives
            // 0, 1, 0 and fails, showing the step.
            EXPECT_EQ(widgetsAtSteps, std::vector<qsizetype>(widgetsAtSteps.size(), 0))
                << c.file.toStdString();
            EXPECT_TRUE(QApplication::allWidgets().isEmpty()) << c.file.toStdString();
            EXPECT_GE(result->pages, 1);
            EXPECT_NE(result->figures.Of("LUCRO_LIQUIDO"), 0);
            // The workbook adds an empty string to keep the indexes aligned.
            unattendedPages.push_back(c.file.endsWith(".pdf") ? PagesText(request.file) : QString());
        }
    }
    for (std::size_t i = 0; i < Runs().size(); ++i) {
        if (!Runs()[i].file.endsWith(".pdf"))
            continue;
        const QString windowPages = WindowPages(Runs()[i]);
        // Two empty texts would compare equal, so the window's text must first show a real
        // statement.
        EXPECT_TRUE(windowPages.contains("LUCRO LIQUIDO"));
        EXPECT_EQ(unattendedPages[i].toStdString(), windowPages.toStdString())
            << Runs()[i].file.toStdString();
    }
}

// Through the module's export, with its module-wide windows made at load: the run adds none of its own.
TEST_F(UnattendedRun, TheModulesExportAddsNoWidget) {
    module::StartUp();
    module::SyncWithHost(session->handle());
    // Counted after loading and synchronising, this is the baseline for each step and for the end
    // of each run.
    const qsizetype moduleWindows = QApplication::allWidgets().size();
    for (const Choices& c : Runs()) {
        // The request keeps only a pointer into these bytes, so they need a named variable that
        // outlives the call.
        const QByteArray path = dir.filePath(c.file).toUtf8();
        CTB003_PedidoPDF request{1, db::EncodeDateTime(2024, 3, 1).days, db::EncodeDateTime(2024, 3, 31).days,
                                 c.costObjects ? 1 : 0, path.constData()};
        CTB003_ResultadoPDF result{};
        std::string message, technical;
        std::vector<qsizetype> widgetsAtSteps;
        const module::StepListener listener = [&](const char*) {
            widgetsAtSteps.push_back(QApplication::allWidgets().size());
            return false;
        };
        EXPECT_EQ(module::WriteIncomeStatementPdf(request, &result, message, technical, listener, c.compare,
                                                  c.chart),
                  CTB003_OK)
            << message;
        EXPECT_FALSE(widgetsAtSteps.empty());
        EXPECT_EQ(widgetsAtSteps, std::vector<qsizetype>(widgetsAtSteps.size(), moduleWindows));
        EXPECT_EQ(QApplication::allWidgets().size(), moduleWindows);
    }
    module::Finish();
}

} // namespace
