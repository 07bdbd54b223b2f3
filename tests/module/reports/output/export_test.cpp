// Query rows to workbooks and reports to PDF files, as a person exports them, read back with Debian's own
// workbook reader; on both engines.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cstdlib>
#include <memory>

#include "../../lookup/lookup_test_base.h"
#include "modal_helpers.h"
#include "module/reports/output/print_form5.h"
#include "module/reports/output/relatorio_exportar.h"
#include "platform/db/query.h"
#include "platform/report/label.h"
#include "platform/report/report.h"
#include "workbook_reader.h"

namespace {

using report_windows::F_RelatorioExportar;
using report_windows::TF_Print_Form5;
using report_windows::TF_RelatorioExportar;

// Presses the button of a message box whose text contains `text`, remembering the box's caption and text.
void AnswerMessage(const QString& text, QMessageBox::StandardButton button, QString* seen = nullptr) {
    ctbtest::WhenModal(
        [text](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            return box && box->text().contains(text);
        },
        [button, seen](QWidget* w) {
            auto* box = static_cast<QMessageBox*>(w);
            if (seen)
                *seen = box->windowTitle() + "|" + box->text();
            box->button(button)->click();
        });
}

class Export : public lookuptest::LookupTest {
protected:
    static void SetUpTestSuite() {
        LookupTest::SetUpTestSuite();
        auto admin = db::OpenConnection(erpDb->admin());
        const bool pg = erpDb->engine() == db::Engine::PostgreSQL;
        admin->ExecuteScript(
            pg ? "create table orbis_fis.export_teste (texto varchar(20), valor numeric(10, 2), "
                 "quantidade integer, dia date, momento timestamp(0), codigo varchar(10))"
               : "create table orbis_fis.export_teste (texto TEXT, valor REAL, quantidade "
                 "INTEGER, dia DATE, momento DATE, codigo TEXT)");
        admin->Execute("insert into orbis_fis.export_teste values ('Ação', 2.5, 7, :d, :m, '00123')",
                       {db::Value(db::EncodeDateTime(2024, 5, 10, 0, 0, 0)),
                        db::Value(db::EncodeDateTime(2024, 5, 10, 14, 30, 0))});
        admin->Execute(
            "insert into orbis_fis.export_teste values (null, null, null, null, null, '10/05/2024')", {});
    }
    void SetUp() override {
        LookupTest::SetUp();
        window = std::make_unique<TF_Print_Form5>();
        q.SetSQL(
            "select texto as \"TEXTO\", valor as \"VALOR\", quantidade as \"QUANTIDADE\", dia as \"DIA\", "
            "momento as \"MOMENTO\", codigo as \"CODIGO\" from orbis_fis.export_teste order by codigo");
        q.Open();
        label = &relatorio.Detail().Add<report::Label>("titulo", "Relatório de teste");
        label->SetGeometry(10, 10, 100, 6);
        relatorio.Detail().SetHeight(20);
    }
    void TearDown() override {
        window.reset();
        LookupTest::TearDown();
    }

    QTemporaryDir dir;
    std::unique_ptr<TF_Print_Form5> window;
    db::Query q{"Data_Base"};
    report::Report relatorio;
    report::Label* label = nullptr;
};

// The export window as a person uses it: format "Excel", a typed path, "&Salvar", No to viewing.
TEST_F(Export, TheExportWindowWritesTheRowsAsAWorkbook) {
    const QString path = dir.filePath("dados.xlsx");
    QString question;
    ctbtest::WhenModal([&](QWidget* modal) {
        auto* w = qobject_cast<TF_RelatorioExportar*>(modal);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->cxComboFormaExportar->currentText(), "Excel");
        EXPECT_EQ(w->B_Localiza->text(), "&Salvar");
        EXPECT_FALSE(w->b_imprime->isVisible());
        w->caminho->setFocus();
        QTest::keyClicks(w->caminho, path);
        AnswerMessage("Deseja visualizar a planilha?", QMessageBox::No, &question);
        QTest::mouseClick(w->B_Localiza, Qt::LeftButton);
        QTest::keyClick(w->caminho, Qt::Key_Escape);
    });
    window->exportar_relatorio(q, relatorio, 0);
    EXPECT_EQ(F_RelatorioExportar.data(), nullptr);
    EXPECT_EQ(question, ".:: Processo Concluído ::.|Exportação concluída! \r\nDeseja visualizar a planilha?");

    const QVector<ctbtest::ReadSheet> book = ctbtest::ReadWorkbook(path);
    ASSERT_EQ(book.size(), 2);
    EXPECT_EQ(book[0].name, "Relatório");
    EXPECT_EQ(book[1].name, "Sheet2");
    EXPECT_TRUE(book[1].cells.isEmpty());
    const auto& c = book[0].cells;
    auto text = [&](const char* at) { return c.value(at).value.toString(); };
    EXPECT_EQ(text("A1") + text("B1") + text("C1") + text("D1") + text("E1") + text("F1"),
              "TEXTOVALORQUANTIDADEDIAMOMENTOCODIGO");
    // Row 2: the filled row (its code sorts first).
    EXPECT_EQ(c.value("A2").type, "str");
    EXPECT_EQ(text("A2"), "Ação");
    EXPECT_EQ(c.value("B2").type, "float");
    EXPECT_DOUBLE_EQ(c.value("B2").value.toDouble(), 2.5);
    EXPECT_EQ(c.value("C2").type, "int");
    EXPECT_EQ(c.value("C2").value.toInt(), 7);
    EXPECT_EQ(c.value("D2").type, "datetime");
    EXPECT_EQ(text("D2"), "2024-05-10T00:00:00");
    EXPECT_EQ(c.value("D2").numberFormat, "dd/mm/yyyy");
    EXPECT_EQ(text("E2"), "2024-05-10T14:30:00");
    EXPECT_EQ(c.value("E2").numberFormat, "dd/mm/yyyy hh:mm:ss");
    EXPECT_EQ(text("F2"), "00123");
    // Row 3, the nulls: numbers 0, dates and texts empty.
    EXPECT_FALSE(c.contains("A3"));
    ASSERT_TRUE(c.contains("B3"));
    ASSERT_TRUE(c.contains("C3"));
    EXPECT_EQ(c.value("B3").value.toDouble(), 0);
    EXPECT_EQ(c.value("C3").value.toInt(), 0);
    EXPECT_FALSE(c.contains("D3"));
    EXPECT_FALSE(c.contains("E3"));
    EXPECT_TRUE(q.Eof());
}

// Empty results keep their header; a second export on the same window adds one more sheet; a path that
// cannot be written gives the one message and no file.
// One row more than a worksheet holds (with its title row): the export window refuses the result whole
// and says why, before anything is written; the file already at the path stays as it was and no other
// file appears beside it. The rows are read as needed, so the count comes from the engine.
TEST_F(Export, AResultLargerThanAWorksheetIsRefusedAndTheEarlierFileStays) {
    db::Query big{"Data_Base"};
    big.SetReading(db::Query::Reading::AsNeeded);
    big.SetSQL("with recursive n(i) as (select 1 union all select i + 1 from n where i < 1048576)\n"
               "select i as \"LINHA\" from n");
    big.Open();
    const QString path = dir.filePath("dados.xlsx");
    {
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("planilha anterior");
    }
    QString refusal;
    ctbtest::WhenModal([&](QWidget* modal) {
        auto* w = qobject_cast<TF_RelatorioExportar*>(modal);
        ASSERT_NE(w, nullptr);
        w->caminho->setFocus();
        QTest::keyClicks(w->caminho, path);
        // Whatever box comes first is read and closed: the refusal, or what came instead of it.
        ctbtest::WhenModal([](QWidget* m) { return qobject_cast<QMessageBox*>(m) != nullptr; },
                           [&](QWidget* m) {
                               auto* box = static_cast<QMessageBox*>(m);
                               refusal = box->text();
                               box->buttons().first()->click();
                           });
        QTest::mouseClick(w->B_Localiza, Qt::LeftButton);
        QTest::keyClick(w->caminho, Qt::Key_Escape);
    });
    window->exportar_relatorio(big, relatorio, 0);
    EXPECT_EQ(refusal.toStdString(),
              "O resultado tem 1.048.577 linhas, mais do que uma planilha comporta (1.048.576 linhas, com as "
              "de título). Nada foi gravado: restrinja a consulta (um período menor, por exemplo) e exporte "
              "de novo.");
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), "planilha anterior");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"dados.xlsx"});
}

TEST_F(Export, Excel2EdgeCases) {
    db::Query none("Data_Base");
    none.SetSQL("select texto as \"TEXTO\" from orbis_fis.export_teste where 1 = 0");
    none.Open();
    const QString first = dir.filePath("vazio.xlsx"), second = dir.filePath("segundo.xlsx");
    AnswerMessage("Deseja visualizar", QMessageBox::No);
    window->exportar_excel2(none, first);
    AnswerMessage("Deseja visualizar", QMessageBox::No);
    window->exportar_excel2(q, second);
    const auto a = ctbtest::ReadWorkbook(first), b = ctbtest::ReadWorkbook(second);
    ASSERT_EQ(a.size(), 2);
    EXPECT_EQ(a[0].cells.keys(), QStringList({"A1"}));
    ASSERT_EQ(b.size(), 3);
    EXPECT_EQ(b[2].name, "Sheet3");

    QString failure;
    const QString unwritable = dir.filePath("nao/existe/dados.xlsx");
    AnswerMessage("Erro ao Gerar Arquivo!", QMessageBox::Ok, &failure);
    window->exportar_excel2(q, unwritable);
    EXPECT_EQ(failure, "Informação|Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: "
                       "Office ou OpenOffice.");
    EXPECT_FALSE(QFile::exists(unwritable));
    EXPECT_TRUE(errors.empty());
}

// The first N fields; texts that read as numbers or dates under the Brazilian settings become them; the
// widths follow the headers and values; an existing file is replaced only on Yes.
TEST_F(Export, ExcelGuessesWidthsAndTheOverwriteQuestion) {
    const QString path = dir.filePath("planilha.xlsx");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("antigo");
    old.close();
    AnswerMessage("Deseja sobrescrever", QMessageBox::No);
    window->exportar_excel(q, path, 2);
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "antigo");
    kept.close();

    db::Query codes("Data_Base");
    codes.SetSQL("select codigo as \"CODIGO_DO_ITEM\", momento as \"M\", valor as \"V\" from "
                 "orbis_fis.export_teste order by codigo");
    codes.Open();
    AnswerMessage("Deseja sobrescrever", QMessageBox::Yes);
    AnswerMessage("Relatório exportado com sucesso", QMessageBox::Ok);
    window->exportar_excel(codes, path, 2);
    const auto book = ctbtest::ReadWorkbook(path);
    ASSERT_EQ(book.size(), 1);
    const auto& c = book[0].cells;
    EXPECT_EQ(c.value("A1").value.toString(), "CODIGO_DO_ITEM");
    EXPECT_EQ(c.value("A2").type, "int");
    EXPECT_EQ(c.value("A2").value.toInt(), 123);
    EXPECT_EQ(c.value("A3").type, "datetime");
    EXPECT_EQ(c.value("A3").value.toString(), "2024-05-10T00:00:00");
    // A date with a time of day is not a date to the guess: it stays text.
    EXPECT_EQ(c.value("B2").type, "str");
    EXPECT_EQ(c.value("B2").value.toString(), "10/05/2024 14:30:00");
    EXPECT_FALSE(c.contains("C1")); // only two of the three fields
    // The file keeps a width with the cell padding (0.71 of a character for the default font) that a
    // spreadsheet program takes off before it shows the width.
    EXPECT_NEAR(book[0].widths.value("A"), 14 + 3 + 0.71, 0.01);
    EXPECT_NEAR(book[0].widths.value("B"), 19 + 10 + 0.71, 0.01);
}

// A PDF export asks before replacing a file, and a failure reaches the application's error handler with
// no success message and no file.
TEST_F(Export, PdfAndExcelFailuresReachTheErrorHandler) {
    const QString path = dir.filePath("relatorio.pdf");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("antigo");
    old.close();
    AnswerMessage("Deseja sobrescrever", QMessageBox::No);
    ui::RunGuarded(window.get(), [&] { window->exportar_pdf(relatorio, path); });
    EXPECT_EQ(QFileInfo(path).size(), 6);

    const QString nowhere = dir.filePath("nao/existe/relatorio.pdf");
    ui::RunGuarded(window.get(), [&] { window->exportar_pdf(relatorio, nowhere); });
    ui::RunGuarded(window.get(), [&] { window->exportar_excel(q, dir.filePath("nao/existe/p.xlsx"), 0); });
    // A failure once the file is being written beside its target (a text longer than a cell holds):
    // nothing of it stays in the folder.
    const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    db::Query tooLong("Data_Base");
    tooLong.SetSQL("select cast(:texto as varchar(50000)) as \"TEXTO\"");
    tooLong.ParamByName("texto").SetAsString(std::string(40000, 'x'));
    tooLong.Open();
    ui::RunGuarded(window.get(), [&] { window->exportar_excel(tooLong, dir.filePath("longo.xlsx"), 0); });
    ASSERT_EQ(errors.size(), 3u);
    // A missing folder is named, and not made.
    const QString missing = dir.filePath("nao/existe");
    EXPECT_EQ(QString::fromStdString(errors[0]),
              "A pasta " + missing + " não existe. Não foi possível gravar " + nowhere + ".");
    EXPECT_EQ(QString::fromStdString(errors[1]),
              "A pasta " + missing + " não existe. Não foi possível gravar " + missing + "/p.xlsx.");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("nao")));
    EXPECT_FALSE(QFile::exists(nowhere));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), before);
}

// The export window's path rules: PDF always gets ".pdf" appended; an empty path is refused; the file
// button gives the dialog's default extension.
TEST_F(Export, ExportWindowPathRules) {
    TF_RelatorioExportar w;
    w.Q_Registro = &q;
    w.ppRelatorio = &relatorio;
    w.show();
    QString refused;
    AnswerMessage("Não foi informado o caminho", QMessageBox::Ok, &refused);
    QTest::mouseClick(w.B_Localiza, Qt::LeftButton);
    EXPECT_EQ(refused, "Informação|Não foi informado o caminho para salvar o arquivo. Por favor, verifique!");
    EXPECT_EQ(w.focusWidget(), w.caminho);

    w.cxComboFormaExportar->setCurrentIndex(1);
    for (const QString& typed : {QString("saida"), QString("saida.pdf")}) {
        w.caminho->setText(dir.filePath(typed));
        AnswerMessage("Relatório exportado com sucesso", QMessageBox::Ok);
        QTest::mouseClick(w.B_Localiza, Qt::LeftButton);
    }
    EXPECT_TRUE(QFile::exists(dir.filePath("saida.pdf")));
    EXPECT_TRUE(QFile::exists(dir.filePath("saida.pdf.pdf")));
    QProcess pdf;
    pdf.start("pdftotext", {dir.filePath("saida.pdf"), "-"});
    ASSERT_TRUE(pdf.waitForFinished(60000));
    EXPECT_TRUE(QString::fromUtf8(pdf.readAllStandardOutput()).contains("Relatório de teste"));

    ctbtest::WhenModal([](QWidget* m) { return qobject_cast<QFileDialog*>(m) != nullptr; },
                       [&](QWidget* m) {
                           auto* dialog = static_cast<QFileDialog*>(m);
                           dialog->setDirectory(dir.path());
                           auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
                           ASSERT_NE(name, nullptr);
                           name->setText("saida");
                           QMetaObject::invokeMethod(dialog, "accept");
                       });
    QTest::mouseClick(w.b_arquivo, Qt::LeftButton);
    EXPECT_EQ(w.caminho->text(), dir.filePath("saida.xlsx"));
}

// Viewing a workbook: the desktop's opener first, the spreadsheet program when it fails, a warning when
// neither can be started.
TEST_F(Export, ViewingTriesEachStageInTurn) {
    const QString marker = dir.filePath("aberto.txt");
    const QString failing = dir.filePath("falha.sh"), calc = dir.filePath("calc.sh");
    auto script = [](const QString& file, const QString& body) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("#!/bin/sh\n" + body + "\n").toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    script(failing, "exit 3");
    script(calc, "printf '%s' \"$1\" > '" + marker + "'");
    setenv("CTB_OPENER_DESKTOP", failing.toUtf8().constData(), 1);
    setenv("CTB_OPENER_SPREADSHEET", calc.toUtf8().constData(), 1);
    const QString path = dir.filePath("com espaço.xlsx");
    AnswerMessage("Deseja visualizar", QMessageBox::Yes);
    window->exportar_excel2(q, path);
    // The program runs on its own: what it was handed is there once it has written it.
    QString handed;
    auto handedOnce = [&](const QString& expected) {
        return ctbtest::WaitUntil([&] {
            QFile opened(marker);
            if (opened.open(QIODevice::ReadOnly))
                handed = QString::fromUtf8(opened.readAll());
            return handed == expected;
        });
    };
    handedOnce(path);
    EXPECT_EQ(handed, path);

    // Nothing named: the office suite's launcher is found where its spreadsheet's own name is not, and is
    // told to open the spreadsheet.
    const QString bin = dir.filePath("bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    script(bin + "/soffice", "printf '%s %s' \"$1\" \"$2\" > '" + marker + "'");
    const QByteArray path0 = qgetenv("PATH");
    qputenv("PATH", bin.toUtf8());
    unsetenv("CTB_OPENER_SPREADSHEET");
    QFile::remove(marker);
    QString notFound;
    AnswerMessage("Deseja visualizar", QMessageBox::Yes);
    AnswerMessage("Não foi possível iniciar", QMessageBox::Ok, &notFound);
    window->exportar_excel2(q, path);
    ctbtest::ForgetPendingModalAnswers();
    EXPECT_EQ(notFound, "");
    handed.clear();
    handedOnce("--calc " + path);
    qputenv("PATH", path0);
    EXPECT_EQ(handed, "--calc " + path);

    setenv("CTB_OPENER_DESKTOP", dir.filePath("nao-existe").toUtf8().constData(), 1);
    setenv("CTB_OPENER_SPREADSHEET", dir.filePath("tambem-nao").toUtf8().constData(), 1);
    QString warning;
    AnswerMessage("Deseja visualizar", QMessageBox::Yes);
    AnswerMessage("Não foi possível iniciar", QMessageBox::Ok, &warning);
    window->exportar_excel2(q, path);
    EXPECT_EQ(warning, ".:: Advertência ::.|Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\n"
                       "Verifique se algum destes softwares estão instalado!");
    unsetenv("CTB_OPENER_DESKTOP");
    unsetenv("CTB_OPENER_SPREADSHEET");
}

} // namespace
