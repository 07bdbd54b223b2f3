#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "chart_bars.h"
#include "erp_session.h"
#include "fixture.h"
#include "modal_helpers.h"
#include "module/host/module_application.h"
#include "module/host/module_lifecycle.h"
#include "module/reports/income_statement/figure_detail_window.h"
#include "module/reports/income_statement/income_statement_layout.h"
#include "module/reports/income_statement/income_statement_window.h"
#include "module/reports/income_statement/queries/comparison_rows.h"
#include "module/reports/income_statement/queries/main_results.h"
#include "module/reports/output/preview_side_panel.h"
#include "module/reports/output/preview_window.h"
#include "module/reports/output/relatorio_exportar.h"
#include "module/session/data_module_library.h"
#include "platform/db/row_window.h"
#include "platform/format/date_time_format.h"
#include "platform/format/float_format.h"
#include "platform/report/band.h"
#include "platform/report/check_box.h"
#include "platform/report/db_calc.h"
#include "platform/report/db_text.h"
#include "platform/report/label.h"
#include "platform/report/page_canvas.h"
#include "platform/report/page_list.h"
#include "platform/report/pdf_device.h"
#include "platform/report/report_viewer.h"
#include "platform/text/shortened.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/exception_routing.h"
#include "platform/ui/lookup_combo_box.h"
#include "platform/ui/num_edit.h"
#include "platform/ui/query_table_model.h"
#include "preview_run.h"
#include "test_database.h"
#include "workbook_reader.h"

namespace {

using report_windows::IncomeStatementLayout;
using report_windows::TF_RDemonstrativoResultadoExercicio;

QString PdfText(const QString& file) {
    QProcess p;
    p.start("pdftotext", {"-layout", file, "-"});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The printed line that holds `anchor`.
QString LineWith(const QString& text, const QString& anchor) {
    for (const QString& line : text.split('\n'))
        if (line.contains(anchor))
            return line;
    return {};
}

// June 2024: one purchase invoice of 150 materials, each of a group of its own, so that the stock list
// runs over several pages.
void LoadManyGroups(db::Connection& c) {
    using V = std::vector<db::Value>;
    const int groups = 150;
    c.ExecuteScript("begin");
    for (int g = 0; g < groups; ++g) {
        ctbtest::Put(c, "orbis_mat.grupo", "codigo_familia, codigo_grupo, nome",
                     V{1, 100 + g, "GRUPO " + std::to_string(100 + g)});
        ctbtest::Put(
            c, "orbis_mat.material",
            "codigo_material, descricao, tipo_material, aplicacao_direta, codigo_familia, codigo_grupo, "
            "unidade_estoque",
            V{1000 + g, "MATERIAL " + std::to_string(1000 + g), "P", 0, 1, 100 + g, "KG"});
        ctbtest::Put(c, "orbis_mat.item_entrada",
                     "sequencial_item_entrada, sequencial_nota_entrada, codigo_material, quantidade, "
                     "unidade_entrada, valor_mercadoria",
                     V{1000 + g, 60, 1000 + g, 1.0, "KG", 10.0});
    }
    ctbtest::Put(c, "orbis_mat.nota_entrada",
                 "sequencial_nota_entrada, codigo_empresa, codigo_fornecedor, sequencial_categoria_entrada, "
                 "numero_nota, data_entrada, situacao, valor_total",
                 V{60, 1, 1, 1, 5060, ctbtest::D(2024, 6, 3), "F", 10.0 * groups});
    ctbtest::Put(
        c, "orbis_fin.titulo_pagar",
        "sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, sequencial_nota_entrada, origem, "
        "numero_titulo, data_emissao, data_vencimento, valor",
        V{60, 1, 1, 60, "N", "5060/1", ctbtest::D(2024, 6, 3), ctbtest::D(2024, 7, 3), 10.0 * groups});
    ctbtest::Put(c, "orbis_fin.custo_titulo_pagar",
                 "id_custo_titulo_pagar, sequencial_titulo_pagar, codigo_empenho, valor",
                 V{60, 60, 57, 10.0 * groups});
    c.ExecuteScript("commit");
}

// July 2024: bank charges of company 1 booked to 90 accounts of cost object 1, 3 of cost object 2 and 3
// without one, so that the expense list runs over more than a page.
void LoadManyExpenses(db::Connection& c) {
    using V = std::vector<db::Value>;
    const db::Value null;
    c.ExecuteScript("begin");
    for (int i = 0; i < 96; ++i) {
        const int account = 2000 + i;
        ctbtest::Put(c, "orbis_fis.conta_contabil", "conta, descricao",
                     V{account, "DESPESA " + std::to_string(account)});
        const db::Value object = i < 90 ? db::Value(1) : i < 93 ? db::Value(2) : null;
        ctbtest::Put(
            c, "orbis_fin.movimento_bancario",
            "sequencial_movimento_bancario, sequencial_conta_corrente, codigo_especie, codigo_historico, "
            "data, valor, codigo_empenho, codigo_objeto_custo, origem",
            V{100 + i, 10, 2, 1, ctbtest::D(2024, 7, 10), 10.0 + i, account, object, "M"});
    }
    c.ExecuteScript("commit");
}

// The texts of a page list's page (1-based), in the order they were placed.
QStringList TextsOnPage(const report::PageList& pages, int page) {
    QStringList texts;
    for (const report::PageItem& item : pages.At(page - 1).items)
        if (const auto* text = std::get_if<report::TextItem>(&item))
            texts << text->text;
    return texts;
}

class IncomeStatementWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        erpDb = std::make_unique<ctbtest::TestDatabase>(ctbtest::EngineUnderTest());
        auto admin = db::OpenConnection(erpDb->admin());
        ctbtest::LoadIncomeStatementFixture(*admin);
        LoadManyGroups(*admin);
        LoadManyExpenses(*admin);
    }
    static void TearDownTestSuite() { erpDb.reset(); }

    void SetUp() override {
        module::StartUp();
        session =
            std::make_unique<host::ErpSession>(host::HostSettings{erpDb->user(), erpDb->rolePassword()});
        session->SetCurrentCompany(1);
        module::SyncWithHost(session->handle());
        errors.clear();
        ui::SetExceptionHandler([this](QObject*, const std::exception& e) { errors.push_back(e.what()); });
        window = new TF_RDemonstrativoResultadoExercicio(
            module::ModuleApplication::Instance().ApplicationWindow());
        window->show();
    }

    void TearDown() override {
        delete window.data();
        module::Finish();
        session.reset();
    }

    // As a user types them into the masked editors.
    void TypePeriod(const char* first, const char* last) {
        window->Edt_DataInicial->setFocus();
        window->Edt_DataInicial->selectAll();
        QTest::keyClicks(window->Edt_DataInicial, first);
        window->Edt_DataFinal->setFocus();
        window->Edt_DataFinal->selectAll();
        QTest::keyClicks(window->Edt_DataFinal, last);
    }

    // The environment of the host stand-in run as a scheduled batch against the test's database, with the
    // given passwords (the right ones by default).
    static QProcessEnvironment HostEnvironment(const std::string& rolePassword = erpDb->rolePassword(),
                                               const std::string& loginPassword = erpDb->user().password) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("CTB_SERVER", QString::fromStdString(erpDb->user().server));
        env.insert("CTB_DB_USER", QString::fromStdString(erpDb->user().userName));
        env.insert("CTB_DB_PASSWORD", QString::fromStdString(loginPassword));
        env.insert("CTB_ROLE_PASSWORD", QString::fromStdString(rolePassword));
        env.insert("CTB_MODULE", CTB_MODULE_PATH);
        env.remove("CTB_SETTINGS");
        return env;
    }

    QString RunToPdf() {
        QString file = dir.filePath("ctb003.pdf");
        EXPECT_TRUE(window->RunReport(TF_RDemonstrativoResultadoExercicio::Output::PdfFile, file));
        return PdfText(file);
    }

    static std::unique_ptr<ctbtest::TestDatabase> erpDb;
    std::unique_ptr<host::ErpSession> session;
    QPointer<TF_RDemonstrativoResultadoExercicio> window;
    std::vector<std::string> errors;
    QTemporaryDir dir;
};

std::unique_ptr<ctbtest::TestDatabase> IncomeStatementWindow::erpDb;

TEST_F(IncomeStatementWindow, ShowsTheCompaniesAndPreselectsTheCurrentOne) {
    EXPECT_EQ(window->cbxEmpresa->count(), 2);
    EXPECT_EQ(window->cbxEmpresa->currentText(), "( 01) Comercial Tavares de Alimentos Ltda");
    EXPECT_TRUE(window->Edt_DataInicial->IsEmpty());
    EXPECT_FALSE(window->ChkBxQuebrarObjetoCusto->isChecked());

    // Spanish: the inherited buttons switch, the window's own texts stay.
    session::DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(2);
    EXPECT_EQ(window->B_Visualiza->text(), "&Ver");
    EXPECT_EQ(window->windowTitle(), "Demonstrativo do Resultado do Exercício");
    session::DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(1);

    // A current company the user may not see: no text, but the key stays.
    session->SetCurrentCompany(3);
    auto* other =
        new TF_RDemonstrativoResultadoExercicio(module::ModuleApplication::Instance().ApplicationWindow());
    other->show();
    EXPECT_EQ(other->cbxEmpresa->currentText(), "");
    EXPECT_EQ(other->cbxEmpresa->KeyValue().toDouble(), 3.0);
    // Running it would print that company's figures under another's name: refused, nothing opened.
    other->Edt_DataInicial->SetDate(QDate(2024, 3, 1));
    other->Edt_DataFinal->SetDate(QDate(2024, 3, 31));
    other->B_Visualiza->click();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "A empresa 3 não existe ou o usuário não tem permissão para vê-la.");
    EXPECT_FALSE(other->Queries().Qr_Relatorio.Active());
    delete other;
}

TEST_F(IncomeStatementWindow, UserRunsThePreviewAndPagesThrough) {
    // Pick the second company, type a period of several pages, tick the option, press "&Visualiza".
    QTest::keyClick(window->cbxEmpresa, Qt::Key_Down);
    ASSERT_EQ(window->cbxEmpresa->KeyValue().toDouble(), 2.0);
    TypePeriod("01062024", "30062024");
    QTest::mouseClick(window->ChkBxQuebrarObjetoCusto, Qt::LeftButton, {},
                      QPoint(8, window->ChkBxQuebrarObjetoCusto->height() / 2));
    ASSERT_TRUE(window->ChkBxQuebrarObjetoCusto->isChecked());

    struct Seen {
        int pages = 0;
        int afterEnd = 0, afterHome = 0, afterNext = 0;
        QString fieldAfterEnd;
        bool focusStayed = false;
        QStringList firstPage, lastPage;
    } seen;
    ctbtest::WhenModal([&](QWidget*) {
        report_windows::TF_Preview* preview = report_windows::F_Preview;
        ASSERT_NE(preview, nullptr);
        report::ReportViewer& viewer = *preview->ppViewer1;
        preview->NumEdit1->setFocus(); // produces the report
        seen.pages = viewer.PageCount();
        QTest::keyClick(preview->NumEdit1, Qt::Key_End, Qt::ControlModifier);
        seen.afterEnd = viewer.AbsolutePageNo();
        seen.fieldAfterEnd = preview->NumEdit1->text();
        QTest::keyClick(preview->NumEdit1, Qt::Key_Home, Qt::ControlModifier);
        seen.afterHome = viewer.AbsolutePageNo();
        preview->SpeedButton5->click();
        seen.afterNext = viewer.AbsolutePageNo();
        seen.focusStayed = preview->focusWidget() == preview->NumEdit1;
        if (seen.pages > 0) {
            seen.firstPage = TextsOnPage(viewer.Pages(), 1);
            seen.lastPage = TextsOnPage(viewer.Pages(), seen.pages);
        }
        QTest::keyClick(preview->NumEdit1, Qt::Key_Escape);
    });
    QTest::mouseClick(window->B_Visualiza, Qt::LeftButton);
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_GE(seen.pages, 3);
    EXPECT_EQ(seen.afterEnd, seen.pages);
    EXPECT_EQ(seen.fieldAfterEnd, QString::number(seen.pages));
    EXPECT_EQ(seen.afterHome, 1);
    EXPECT_EQ(seen.afterNext, 2);
    EXPECT_TRUE(seen.focusStayed);
    EXPECT_TRUE(report_windows::F_Preview.isNull()); // released after the preview

    // The pages the user saw carry the choices of the window.
    EXPECT_TRUE(seen.firstPage.contains("( 02) Distribuidora Serra Azul S.A."))
        << seen.firstPage.join('|').toStdString();
    EXPECT_TRUE(seen.firstPage.contains("01/06/2024 a 30/06/2024"));
    EXPECT_TRUE(seen.firstPage.contains("GRUPO 100"));
    EXPECT_TRUE(seen.lastPage.contains(QString::number(seen.pages))) << seen.lastPage.join('|').toStdString();
}

TEST_F(IncomeStatementWindow, FiguresAndHeaderLandInTheirBlocks) {
    TypePeriod("01032024", "31032024");
    QString text = RunToPdf();
    EXPECT_TRUE(LineWith(text, "Empresa:").contains("( 01) Comercial Tavares de Alimentos Ltda"))
        << text.toStdString();
    EXPECT_TRUE(LineWith(text, "Data Base:").contains("01/03/2024 a 31/03/2024"));
    EXPECT_TRUE(LineWith(text, "TAVONELA Software").contains(QString::fromStdString(erpDb->erpUser().name)));
    EXPECT_TRUE(LineWith(text, "Página:").trimmed().endsWith("1"));
    EXPECT_TRUE(LineWith(text, "LUCRO BRUTO ATUALIZADO").contains("-221,92"));
    EXPECT_TRUE(LineWith(text, "LUCRO LIQUIDO").contains("-719,92"));
    EXPECT_TRUE(LineWith(text, "% sobre Faturamento").contains("-125,20"));
    EXPECT_GT(text.indexOf("DEMONSTRATIVO DE DESPESAS"), text.indexOf("DEMONSTRATIVO POR FAMILIA E GRUPO"));
    EXPECT_GT(text.indexOf("TITULOS AVULSOS"), 0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(IncomeStatementWindow, CostObjectOptionMovesAndHidesColumns) {
    struct Case {
        bool ticked;
        double codigo, descricao;
    };
    const Case cases[] = {{false, 0.0937, 0.5226}, {true, 3.5158, 3.9446}, {false, 0.0937, 0.5226}};
    TypePeriod("01032024", "31032024");
    IncomeStatementLayout& l = window->Layout();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticked);
        window->ChkBxQuebrarObjetoCusto->setChecked(c.ticked);
        QString text = RunToPdf();
        EXPECT_DOUBLE_EQ(l.ppLblCodigoConta->Left(), c.codigo);
        EXPECT_DOUBLE_EQ(l.ppDBTextCodigoConta->Left(), c.codigo);
        EXPECT_DOUBLE_EQ(l.ppLblDescricaoConta->Left(), c.descricao);
        EXPECT_DOUBLE_EQ(l.ppDBTextDescricaoConta->Left(), c.descricao);
        EXPECT_EQ(l.pplblCodigoObjetoCusto->Visible(), c.ticked);
        EXPECT_EQ(l.ppDBTextDescricaoObjetoCusto->Visible(), c.ticked);
        EXPECT_EQ(l.ppGroupFooterBand3->Visible(), c.ticked);
        EXPECT_EQ(l.myCheckBoxQuebrarObjetoCusto->Checked(), c.ticked);
        EXPECT_TRUE(l.ppGroupHeaderBand2->Visible());
        EXPECT_EQ(text.contains("Objeto de Custo  "), c.ticked) << text.toStdString();
        EXPECT_EQ(text.contains("SEM OBJETO DE CUSTO"), c.ticked);
    }
}

TEST_F(IncomeStatementWindow, NoDataEndsWithTheMessageOnly) {
    TypePeriod("01012010", "31012010");
    QString seen;
    ctbtest::CloseNextModal(&seen);
    window->B_Visualiza->click();
    EXPECT_EQ(seen, TF_RDemonstrativoResultadoExercicio::kNoDataMessage);
    EXPECT_TRUE(errors.empty()); // ended silently
    EXPECT_FALSE(window->Queries().Qr_DespesaContabil.Active());
    EXPECT_FALSE(window->BotaoClicado());
}

// Every page of a production, with its texts in the order they stand (top to bottom).
std::vector<QStringList> PagesOf(report::Report& r) {
    report::PageList pages;
    r.Print(pages);
    std::vector<QStringList> texts;
    for (int p = 1; p <= pages.Count(); ++p)
        texts.push_back(TextsOnPage(pages, p));
    return texts;
}

// The expense list by cost object over two pages: a cost object's code and name print on its first line
// and again on the first line of the next page, nowhere else; "SEM OBJETO DE CUSTO" comes after every
// coded cost object.
TEST_F(IncomeStatementWindow, ExpenseListPrintsCostObjectsWhereTheyChangeAndOnANewPage) {
    TypePeriod("01072024", "31072024");
    window->ChkBxQuebrarObjetoCusto->setChecked(true);
    ASSERT_TRUE(
        window->RunReport(TF_RDemonstrativoResultadoExercicio::Output::PdfFile, dir.filePath("x.pdf")));
    const std::vector<QStringList> pages = PagesOf(window->Layout().ppReport);
    int pagesOfObject1 = 0, lastCoded = -1, sem = -1, position = 0;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p + 1);
        const QStringList& page = pages[p];
        bool object1 = false;
        for (int account = 2000; account < 2090 && !object1; ++account)
            object1 = page.contains(QString("DESPESA %1").arg(account));
        pagesOfObject1 += object1;
        // Once on each page its lines reach, on the first of them: code, name, then that line's account.
        EXPECT_EQ(page.count("ADMINISTRATIVO"), object1 ? 1 : 0);
        if (const qsizetype name = page.indexOf("ADMINISTRATIVO"); name > 0 && name + 2 < page.size()) {
            EXPECT_EQ(page[name - 1], "1");
            EXPECT_EQ("DESPESA " + page[name + 1], page[name + 2]);
        }
        for (const QString& text : page) {
            ++position;
            if (text == "ADMINISTRATIVO" || text == "COMERCIAL")
                lastCoded = position;
            if (text == "SEM OBJETO DE CUSTO")
                sem = position;
        }
    }
    ASSERT_GE(pagesOfObject1, 2) << "the fixture must make cost object 1 run over a page break";
    EXPECT_EQ(std::count_if(pages.begin(), pages.end(),
                            [](const QStringList& p) { return p.contains("COMERCIAL"); }),
              1);
    EXPECT_GT(sem, lastCoded);
}

// The stock list: "TITULOS AVULSOS" with blank codes after every coded family, and zeros left blank.
TEST_F(IncomeStatementWindow, StockListLeavesZerosBlankAndLooseTitlesLast) {
    TypePeriod("01032024", "31032024");
    QString text = RunToPdf();
    const QStringList lines = text.split('\n');
    qsizetype loose = -1, lastCoded = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.startsWith("TITULOS AVULSOS"))
            loose = i;
        else if (QRegularExpression("^\\d+\\s+\\d+\\s+[A-Z]").match(line).hasMatch())
            lastCoded = i;
    }
    ASSERT_GE(loose, 0) << text.toStdString();
    EXPECT_GT(loose, lastCoded);
    // Only the sales of the loose titles print on their line: no zero of the other columns.
    const QStringList values = lines[loose].trimmed().split(QRegularExpression("\\s{2,}"));
    EXPECT_EQ(values.size(), 4) << lines[loose].toStdString(); // name, quantity, weight, value of the sales
    EXPECT_FALSE(lines[loose].contains(QRegularExpression("(^|\\s)0(,0+)?(\\s|$)")))
        << lines[loose].toStdString();
}

// An empty expense list prints nothing, and the summary's "TOTAL DESPESAS" reads 0,00.
TEST_F(IncomeStatementWindow, NoExpensesPrintNoListAndAZeroTotal) {
    TypePeriod("01062024", "30062024");
    QString text = RunToPdf();
    EXPECT_TRUE(LineWith(text, "TOTAL DESPESAS").contains("0,00"))
        << LineWith(text, "TOTAL DESPESAS").toStdString();
    EXPECT_FALSE(text.contains("DEMONSTRATIVO DE DESPESAS"));
    const QStringList lines = text.split('\n');
    int totals = 0;
    for (const QString& line : lines)
        if (line.trimmed().startsWith("TOTAL") && !line.contains("TOTAL DESPESAS"))
            ++totals;
    EXPECT_EQ(totals, 1) << "only the stock list's total";
}

// Fonts as the layout gives them, read off the produced page: result lines bold, totals 7 pt bold, the
// note under the expenses 7 pt italic, and the longest label of the summary whole in its column.
TEST_F(IncomeStatementWindow, SummaryAndTotalsPrintInTheirFonts) {
    TypePeriod("01032024", "31032024");
    ASSERT_TRUE(
        window->RunReport(TF_RDemonstrativoResultadoExercicio::Output::PdfFile, dir.filePath("f.pdf")));
    report::PageList pages;
    window->Layout().ppReport.Print(pages);
    auto fontOf = [&pages](const QString& text) -> std::optional<report::FontSpec> {
        for (const report::PageItem& item : pages.At(0).items)
            if (const auto* t = std::get_if<report::TextItem>(&item); t && t->text == text)
                return pages.Fonts().At(t->font);
        return std::nullopt;
    };
    struct Case {
        QString text;
        double points;
        bool bold, italic;
    };
    const Case cases[] = {
        {"LUCRO LIQUIDO", 7, true, false},
        {"% sobre Faturamento", 7, true, false},
        {"-125,20", 7, true, false}, // its value
        {"(Conforme demonstrativo de despesas)", 7, false, true},
        {"Descontos Obtidos de Fornecedores", 7, false, false},
        {"TOTAL", 7, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        std::optional<report::FontSpec> font = fontOf(c.text);
        ASSERT_TRUE(font.has_value()) << "not printed whole";
        EXPECT_EQ(font->pointSize, c.points);
        EXPECT_EQ(font->bold, c.bold);
        EXPECT_EQ(font->italic, c.italic);
    }
    // Every sum on the stock list's closing line (the first "TOTAL" of the page) in 7 pt bold.
    std::optional<double> totalLine;
    int sums = 0;
    for (const report::PageItem& item : pages.At(0).items) {
        const auto* t = std::get_if<report::TextItem>(&item);
        if (!t)
            continue;
        if (!totalLine && t->text == "TOTAL")
            totalLine = t->origin.y();
        else if (totalLine && std::abs(t->origin.y() - *totalLine) < 0.01) {
            ++sums;
            EXPECT_EQ(pages.Fonts().At(t->font).pointSize, 7) << t->text.toStdString();
            EXPECT_TRUE(pages.Fonts().At(t->font).bold) << t->text.toStdString();
        }
    }
    EXPECT_GE(sums, 6);
}

// The logo is fetched once in the window's life: producing again, or printing, shows the first one even
// after the company changed its logo.
TEST_F(IncomeStatementWindow, LogoIsFetchedOnceAcrossProductionsAndPrinting) {
    TypePeriod("01032024", "31032024");
    auto logoOf = [](report::Report& r) {
        report::PageList pages;
        r.Print(pages);
        for (const report::PageItem& item : pages.At(0).items)
            if (const auto* image = std::get_if<report::ImageItem>(&item))
                return image->image ? image->image->size() : QSize();
        return QSize();
    };
    ASSERT_TRUE(
        window->RunReport(TF_RDemonstrativoResultadoExercicio::Output::PdfFile, dir.filePath("1.pdf")));
    const QSize first = logoOf(window->Layout().ppReport);
    ASSERT_TRUE(first.isValid() && !first.isEmpty());
    {
        // Another logo for the company, of another size.
        QImage other(33, 17, QImage::Format_RGB32);
        other.fill(Qt::red);
        QByteArray bmp;
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        other.save(&buffer, "BMP");
        auto admin = db::OpenConnection(erpDb->admin());
        admin->Execute("update orbis_fis.empresa set logotipo = :logo where codigo_empresa = 1",
                       {db::Value(db::Bytes(bmp.begin(), bmp.end()))});
    }
    EXPECT_EQ(logoOf(window->Layout().ppReport), first);
    const QString printed = dir.filePath("printed.pdf");
    ctbtest::WhenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QPrintDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>("filename")->setText(printed);
        dialog->accept();
    });
    window->B_Imprime->click();
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(QFileInfo::exists(printed));
    EXPECT_EQ(logoOf(window->Layout().ppReport), first);

    // A new window fetches the new one.
    auto* fresh =
        new TF_RDemonstrativoResultadoExercicio(module::ModuleApplication::Instance().ApplicationWindow());
    fresh->show();
    fresh->Edt_DataInicial->SetDate(QDate(2024, 3, 1));
    fresh->Edt_DataFinal->SetDate(QDate(2024, 3, 31));
    ASSERT_TRUE(
        fresh->RunReport(TF_RDemonstrativoResultadoExercicio::Output::PdfFile, dir.filePath("2.pdf")));
    EXPECT_EQ(logoOf(fresh->Layout().ppReport), QSize(33, 17));
    delete fresh;
}

// Both buttons run the same queries and layout and produce the report: the preview shows it, the print
// dialog prints it (here to a file).
TEST_F(IncomeStatementWindow, BothButtonsRunTheSameQueriesAndLayout) {
    TypePeriod("01032024", "31032024");
    window->ChkBxQuebrarObjetoCusto->setChecked(true);
    const QString printed = dir.filePath("printed.pdf");
    for (QToolButton* button : {window->B_Imprime, window->B_Visualiza}) {
        SCOPED_TRACE(button->objectName().toStdString());
        window->Queries().Qr_LucroLiquido.Close();
        window->Layout().ppLblCodigoConta->SetLeft(0);
        QString produced;
        ctbtest::WhenModal([&](QWidget* modal) {
            if (auto* dialog = qobject_cast<QPrintDialog*>(modal)) {
                if (auto* name = dialog->findChild<QLineEdit*>("filename"))
                    name->setText(printed);
                dialog->accept();
            } else if (auto* preview = qobject_cast<report_windows::TF_Preview*>(modal)) {
                preview->NumEdit1->setFocus();
                if (preview->ppViewer1->PageCount() > 0)
                    produced = TextsOnPage(preview->ppViewer1->Pages(), 1).join('\n');
                preview->reject();
            } else {
                modal->close();
            }
        });
        button->click();
        if (button == window->B_Imprime)
            produced = PdfText(printed);
        EXPECT_TRUE(window->Queries().Qr_LucroLiquido.Active());
        EXPECT_DOUBLE_EQ(window->Layout().ppLblCodigoConta->Left(), 3.5158);
        EXPECT_TRUE(produced.contains("-719,92")) << produced.toStdString();
        EXPECT_TRUE(produced.contains("Objeto de Custo")) << produced.toStdString();
        EXPECT_TRUE(errors.empty()) << errors.front();
    }
}

// The module going away (LibExit) while a preview of a modeless window is open frees the preview and
// the window once each, and every frame still running them unwinds without touching them.
TEST_F(IncomeStatementWindow, LibExitWithAPreviewOpenFreesItOnce) {
    TypePeriod("01032024", "31032024");
    QPointer<report_windows::TF_Preview> preview;
    bool previewWasOpen = false;
    ctbtest::WhenModal([&](QWidget* modal) {
        preview = report_windows::F_Preview;
        previewWasOpen = preview && modal == preview.data();
        module::Finish();
    });
    window->B_Visualiza->click();
    EXPECT_TRUE(previewWasOpen);
    EXPECT_TRUE(preview.isNull());
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(report_windows::F_Preview.isNull());
    EXPECT_TRUE(errors.empty()) << errors.front();
    module::StartUp(); // for the fixture's own tear-down
}

// A date that is not a calendar date is refused where it is typed: leaving the editor (Tab) or starting the
// run says so and brings the user back to the editor, and no run starts.
TEST_F(IncomeStatementWindow, AnImpossibleDateIsRefusedInItsEditor) {
    // Focus moves, with its events, in the active window.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    TypePeriod("31022024", "31032024");
    window->Edt_DataInicial->setFocus();
    QString seen;
    ctbtest::CloseNextModal(&seen);
    QTest::keyClick(window->Edt_DataInicial, Qt::Key_Tab);
    // The message comes once the focus has moved, from the event loop.
    EXPECT_TRUE(ctbtest::WaitUntil([&] { return !seen.isEmpty(); }));
    EXPECT_EQ(seen, "'31/02/2024' não é uma data válida.");
    EXPECT_EQ(window->focusWidget(), window->Edt_DataInicial);

    seen.clear();
    ctbtest::CloseNextModal(&seen);
    window->B_Visualiza->click();
    EXPECT_EQ(seen, "'31/02/2024' não é uma data válida.");
    EXPECT_FALSE(window->Queries().Qr_Relatorio.Active());
    EXPECT_EQ(window->focusWidget(), window->Edt_DataInicial);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(IncomeStatementWindow, InputErrorsStopTheRun) {
    // Empty dates: a clear message before any query runs.
    QString seen;
    ctbtest::CloseNextModal(&seen);
    window->B_Visualiza->click();
    EXPECT_TRUE(seen.endsWith("Por favor, verifique!")) << seen.toStdString();
    EXPECT_FALSE(window->Queries().Qr_Relatorio.Active());

    // No company: the error reaches the application's handler.
    TypePeriod("01032024", "31032024");
    window->cbxEmpresa->SetKeyValue(QVariant());
    window->B_Visualiza->click();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_FALSE(window->Queries().Qr_Relatorio.Active());
}

TEST_F(IncomeStatementWindow, DBSyncClosesTheOpenWindowsDatasets) {
    EXPECT_TRUE(window->Queries().Q_Empresa.Active());
    module::SyncWithHost(session->handle());
    EXPECT_FALSE(window->Queries().Q_Empresa.Active());
}

TEST_F(IncomeStatementWindow, UnattendedRunsReturnCodesNotDialogs) {
    QString file = dir.filePath("unattended.pdf");
    QByteArray path = file.toUtf8();
    CTB003_PedidoPDF request{1, db::EncodeDateTime(2024, 3, 1).days, db::EncodeDateTime(2024, 3, 31).days, 1,
                             path.constData()};
    CTB003_ResultadoPDF result{};
    std::string message, technical;
    ASSERT_EQ(module::WriteIncomeStatementPdf(request, &result, message, technical), CTB003_OK) << message;
    EXPECT_NEAR(result.lucroLiquido, -719.92, 1e-6);
    EXPECT_NEAR(result.lucroBrutoAtualizado, -221.92, 1e-6);
    EXPECT_GE(result.paginas, 1);
    EXPECT_TRUE(LineWith(PdfText(file), "LUCRO LIQUIDO").contains("-719,92"));

    request.dataInicial = db::EncodeDateTime(2010, 1, 1).days;
    request.dataFinal = db::EncodeDateTime(2010, 1, 31).days;
    EXPECT_EQ(module::WriteIncomeStatementPdf(request, &result, message, technical), CTB003_SEM_DADOS);
    EXPECT_EQ(message, TF_RDemonstrativoResultadoExercicio::kNoDataMessage);

    request.arquivoPdf = "";
    EXPECT_EQ(module::WriteIncomeStatementPdf(request, &result, message, technical), CTB003_ERRO);
    EXPECT_FALSE(message.empty());
    EXPECT_TRUE(errors.empty());
}

// The host's batch run writes the statement as a workbook; every figure of the PDF of the same run is a
// number of the workbook, printed in its format, and every number of the workbook is printed in the PDF.
TEST_F(IncomeStatementWindow, TheBatchWorkbookHoldsEveryFigureOfThePdf) {
    auto runHost = [&](const QString& file) {
        QProcess host;
        host.setProcessEnvironment(HostEnvironment());
        host.start(CTB_HOST_PATH, {"--batch", "--company", "1", "--from", "2024-03-01", "--to", "2024-03-31",
                                   "--cost-objects", "--report", file});
        EXPECT_TRUE(host.waitForFinished(120000));
        EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();
        return QString::fromUtf8(host.readAllStandardOutput());
    };
    const QString pdf = dir.filePath("ctb003.pdf"), xlsx = dir.filePath("ctb003.xlsx");
    // A PDF has pages; a workbook has sheets, and its line counts no pages.
    const QString pdfRun = runHost(pdf);
    EXPECT_TRUE(QRegularExpression("gravado em " + QRegularExpression::escape(pdf) + " \\(\\d+ páginas?\\)\n")
                    .match(pdfRun)
                    .hasMatch())
        << pdfRun.toStdString();
    EXPECT_TRUE(runHost(xlsx).contains("gravado em " + xlsx + "\n"));
    const QString printed = PdfText(pdf);
    const QVector<ctbtest::ReadSheet> book = ctbtest::ReadWorkbook(xlsx);
    ASSERT_EQ(book.size(), 3);
    EXPECT_EQ(book[0].name, "Resumo");
    EXPECT_EQ(book[1].name, "Estoque por família e grupo");
    EXPECT_EQ(book[2].name, "Despesas");
    EXPECT_EQ(book[0].cells.value("B2").value.toString(), "( 01) Comercial Tavares de Alimentos Ltda");
    EXPECT_EQ(book[0].cells.value("B3").value.toString(), "01/03/2024 a 31/03/2024");

    // Each number of the workbook as the report prints it.
    const QMap<QString, QString> displayFormats = {{"#,##0.00", "##,#0.00"},
                                                   {"#,##0.000", "##,#0.000"},
                                                   {"#,##0", "##,#0"},
                                                   {"#,##0;-#,##0", "#,0;-#,0"}};
    QSet<QString> figures;
    int numbers = 0;
    for (const ctbtest::ReadSheet& sheet : book)
        for (const ctbtest::ReadCell& cell : sheet.cells) {
            if (cell.type != "int" && cell.type != "float")
                continue;
            ++numbers;
            const double value = cell.value.toDouble();
            figures.insert(displayFormats.contains(cell.numberFormat)
                               ? format::FormatFloat(displayFormats[cell.numberFormat], value)
                               : format::FloatToStr(value));
        }
    EXPECT_GT(numbers, 40);
    // Every figure with decimals in the PDF is one of them...
    const QRegularExpression figure("(?<![\\d.,/])-?\\d{1,3}(?:\\.\\d{3})*,\\d{2,3}(?![\\d,])");
    QSet<QString> printedFigures;
    for (auto it = figure.globalMatch(printed); it.hasNext();)
        printedFigures.insert(it.next().captured());
    EXPECT_GT(printedFigures.size(), 20);
    for (const QString& f : printedFigures)
        EXPECT_TRUE(figures.contains(f)) << "printed, not in the workbook: " << f.toStdString();
    // ...and every number of the workbook is printed.
    for (const QString& f : figures) {
        const QRegularExpression alone("(?<![\\d.,/])" + QRegularExpression::escape(f) + "(?![\\d,])");
        EXPECT_TRUE(alone.match(printed).hasMatch()) << "in the workbook, not printed: " << f.toStdString();
    }
}

// A figure the report leaves blank (the period has no returns: the figure is null) is an empty cell of
// the workbook, not 0,00; a figure it prints is a number.
TEST_F(IncomeStatementWindow, TheWorkbookLeavesEmptyWhatTheReportLeavesBlank) {
    TypePeriod("01052024", "31052024");
    QMap<QString, QString> printed; // by field, the summary's texts
    ctbtest::WhenModal([&](QWidget*) {
        report_windows::TF_Preview* preview = report_windows::F_Preview;
        ASSERT_NE(preview, nullptr);
        preview->NumEdit1->setFocus(); // produces the report
        const report::PageList& pages = preview->ppViewer1->Pages();
        for (int page = 0; page < pages.Count(); ++page)
            for (const report::PageItem& item : pages.At(page).items)
                if (const auto* text = std::get_if<report::TextItem>(&item);
                    text && text->drill >= 0 &&
                    pages.Drills().At(text->drill).element.startsWith("ppDBTextResumo"))
                    printed[pages.Drills().At(text->drill).field] = text->text.trimmed();
        QTest::keyClick(preview->NumEdit1, Qt::Key_Escape);
    });
    QTest::mouseClick(window->B_Visualiza, Qt::LeftButton);
    EXPECT_TRUE(errors.empty()) << errors.front();

    const QString file = dir.filePath("maio.xlsx");
    const QByteArray path = file.toUtf8();
    CTB003_PedidoPDF request{1, db::EncodeDateTime(2024, 5, 1).days, db::EncodeDateTime(2024, 5, 31).days, 0,
                             path.constData()};
    std::string message, technical;
    ASSERT_EQ(module::WriteIncomeStatementPdf(request, nullptr, message, technical), CTB003_OK) << message;
    const QVector<ctbtest::ReadSheet> book = ctbtest::ReadWorkbook(file);
    ASSERT_FALSE(book.isEmpty());
    auto valueCell = [&](const QString& label) -> std::optional<ctbtest::ReadCell> {
        for (int row = 1; row < 80; ++row)
            if (book[0].cells.value(QString("A%1").arg(row)).value.toString() == label) {
                const QString at = QString("C%1").arg(row);
                if (!book[0].cells.contains(at))
                    return std::nullopt;
                return book[0].cells.value(at);
            }
        ADD_FAILURE() << "no line " << label.toStdString();
        return std::nullopt;
    };
    const std::pair<const char*, const char*> lines[] = {{"Receitas de Vendas", "RECEITAS_VENDAS"},
                                                         {"Devoluções", "DEVOLUCAO_VENDAS"},
                                                         {"(-) Devoluções Compras", "DEVOLUCAO_COMPRAS"}};
    int blanks = 0;
    for (const auto& [label, field] : lines) {
        SCOPED_TRACE(label);
        // A blank figure prints no text at all.
        const std::optional<ctbtest::ReadCell> cell = valueCell(QString::fromUtf8(label));
        if (printed.value(field).isEmpty()) {
            ++blanks;
            EXPECT_FALSE(cell.has_value()) << "the workbook shows " << cell->value.toString().toStdString();
        } else {
            ASSERT_TRUE(cell.has_value());
            EXPECT_EQ(format::FormatFloat(u"##,#0.00", cell->value.toDouble()), printed[field]);
        }
    }
    EXPECT_EQ(blanks, 2) << "the fixture's May has sales and no returns";
    EXPECT_FALSE(printed.value("RECEITAS_VENDAS").isEmpty());
}

// A statement of the chain failing in the database, at each step: the unattended caller gets the error
// code with the ERP's message and the raw text, no file is written, the window's run reaches the error
// handler without a preview, and the next run, once the fault is gone, gives the same figures as before.
TEST_F(IncomeStatementWindow, AStatementFailingAtEachStepOfTheChainLeavesNothingAndTheNextRunIsRight) {
    const QString file = dir.filePath("falha.pdf");
    const QByteArray path = file.toUtf8();
    CTB003_PedidoPDF request{1, db::EncodeDateTime(2024, 3, 1).days, db::EncodeDateTime(2024, 3, 31).days, 1,
                             path.constData()};
    CTB003_ResultadoPDF before{};
    std::string message, technical;
    ASSERT_EQ(module::WriteIncomeStatementPdf(request, &before, message, technical), CTB003_OK) << message;
    ASSERT_TRUE(QFile::remove(file));
    auto admin = db::OpenConnection(erpDb->admin());
    // A table only the statement of that step reads.
    const std::pair<const char*, const char*> steps[] = {
        {"orbis_mat", "familia"}, {"orbis_ger", "objeto_custo"}, {"orbis_fin", "cliente"}};
    for (const auto& [schema, table] : steps) {
        const std::string name = std::string(schema) + "." + table;
        admin->ExecuteScript("alter table " + name + " rename to " + table + "_fora");
        CTB003_ResultadoPDF result{};
        EXPECT_EQ(module::WriteIncomeStatementPdf(request, &result, message, technical), CTB003_ERRO) << name;
        EXPECT_EQ(message, "Objeto do banco de dados não encontrado.") << name << ": " << technical;
        EXPECT_NE(technical, message) << name;
        EXPECT_FALSE(QFile::exists(file)) << name;
        // The same through the window: the error reaches the handler and no preview opens.
        bool opened = false;
        ctbtest::WhenModal([&](QWidget* modal) {
            opened = true;
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
        });
        window->Edt_DataInicial->SetDate(QDate(2024, 3, 1));
        window->Edt_DataFinal->SetDate(QDate(2024, 3, 31));
        QTest::mouseClick(window->B_Visualiza, Qt::LeftButton);
        ctbtest::ForgetPendingModalAnswers();
        EXPECT_FALSE(opened) << name;
        ASSERT_EQ(errors.size(), 1u) << name;
        EXPECT_TRUE(errors[0].find("does not exist") != std::string::npos ||
                    errors[0].find("no such table") != std::string::npos)
            << errors[0];
        errors.clear();
        admin->ExecuteScript("alter table " + std::string(schema) + "." + table + "_fora rename to " + table);
        CTB003_ResultadoPDF after{};
        ASSERT_EQ(module::WriteIncomeStatementPdf(request, &after, message, technical), CTB003_OK) << name;
        EXPECT_EQ(after.lucroLiquido, before.lucroLiquido) << name;
        EXPECT_EQ(after.totalDespesas, before.totalDespesas) << name;
        EXPECT_EQ(after.lucroBrutoAtualizado, before.lucroBrutoAtualizado) << name;
        EXPECT_EQ(after.receitaLiquida, before.receitaLiquida) << name;
        ASSERT_TRUE(QFile::remove(file));
    }
    EXPECT_TRUE(errors.empty());
}

// The host's batch runs, good and failing, never show a password: not in what they print, not in the
// files they write (the PDF's metadata and the workbook's cells included).
TEST_F(IncomeStatementWindow, BatchRunsNeverShowAPassword) {
    const std::string password = erpDb->user().password, role = erpDb->rolePassword();
    const std::string wrong = "errada-" + role;
    struct Run {
        QString what;
        int code;
        QByteArray printed;
    };
    auto runHost = [&](const QString& what, const std::string& rolePassword, const std::string& loginPassword,
                       const QStringList& args) {
        QProcess host;
        host.setProcessEnvironment(HostEnvironment(rolePassword, loginPassword));
        host.start(CTB_HOST_PATH, QStringList{"--batch"} + args);
        EXPECT_TRUE(host.waitForFinished(120000)) << what.toStdString();
        return Run{what, host.exitCode(), host.readAllStandardOutput() + host.readAllStandardError()};
    };
    const QString pdf = dir.filePath("segredo.pdf"), xlsx = dir.filePath("segredo.xlsx");
    const QStringList period{"--from", "2024-03-01", "--to", "2024-03-31"};
    std::vector<Run> runs = {
        runHost("wrong role password", wrong, password, {"--company", "1"}),
        runHost("report", role, password, QStringList{"--company", "1", "--report", pdf} + period),
        runHost("workbook", role, password, QStringList{"--company", "1", "--report", xlsx} + period),
        runHost("company not visible", role, password,
                QStringList{"--company", "3", "--report", pdf} + period),
    };
    if (erpDb->engine() == db::Engine::PostgreSQL)
        runs.push_back(runHost("wrong login password", role, "errada-" + password, {"--company", "1"}));
    EXPECT_NE(runs[0].code, 0);
    EXPECT_EQ(runs[1].code, 0) << runs[1].printed.toStdString();
    EXPECT_EQ(runs[2].code, 0) << runs[2].printed.toStdString();
    EXPECT_NE(runs[3].code, 0);
    for (const Run& r : runs)
        for (const std::string& secret : {password, role, wrong})
            EXPECT_FALSE(r.printed.contains(QByteArray::fromStdString(secret)))
                << r.what.toStdString() << ": " << r.printed.toStdString();
    QFile written(pdf);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    for (const std::string& secret : {password, role})
        EXPECT_FALSE(bytes.contains(QByteArray::fromStdString(secret)));
    for (const ctbtest::ReadSheet& sheet : ctbtest::ReadWorkbook(xlsx))
        for (const ctbtest::ReadCell& cell : sheet.cells)
            for (const std::string& secret : {password, role})
                EXPECT_FALSE(cell.value.toString().contains(QString::fromStdString(secret)))
                    << sheet.name.toStdString();
}

// A company the user may not pick in the window, or one that does not exist, would print its figures
// under the session company's name: it is refused, and nothing is written.
// The code is echoed as digits, as it was typed, never in exponent form.
TEST_F(IncomeStatementWindow, UnattendedRunsRefuseCompaniesTheWindowDoesNotList) {
    for (const auto& [company, typed] : std::vector<std::pair<double, std::string>>{
             {3.0, "3"}, {9.0, "9"}, {1e20, "100000000000000000000"}, {12.5, "12.5"}}) {
        SCOPED_TRACE(typed);
        QString file = dir.filePath(QString::fromStdString("empresa-" + typed + ".pdf"));
        QByteArray path = file.toUtf8();
        CTB003_PedidoPDF request{company, db::EncodeDateTime(2024, 3, 1).days,
                                 db::EncodeDateTime(2024, 3, 31).days, 0, path.constData()};
        CTB003_ResultadoPDF result{};
        std::string message, technical;
        EXPECT_EQ(module::WriteIncomeStatementPdf(request, &result, message, technical), CTB003_ERRO);
        EXPECT_EQ(message, "A empresa " + typed + " não existe ou o usuário não tem permissão para vê-la.");
        EXPECT_FALSE(QFileInfo::exists(file));
    }
}

// A path of thousands of characters in a message would push the reason out of the caller's fixed-size
// buffer: the path is shortened, the reason is whole.
TEST_F(IncomeStatementWindow, BatchRunsNeverCutTheReasonOff) {
    QString deep = dir.filePath("ausente");
    for (int i = 0; i < 14; ++i)
        deep += "/" + QString(120, QChar(u'é'));
    for (const char* name : {"dre.pdf", "dre.xlsx"}) {
        SCOPED_TRACE(name);
        QProcess host;
        host.setProcessEnvironment(HostEnvironment());
        host.start(CTB_HOST_PATH, {"--batch", "--company", "1", "--from", "2024-03-01", "--to", "2024-03-31",
                                   "--report", deep + "/" + name});
        ASSERT_TRUE(host.waitForFinished(120000));
        EXPECT_EQ(host.exitCode(), 2);
        const QString printed = QString::fromUtf8(host.readAllStandardError());
        const QString first = printed.section('\n', 0, 0);
        EXPECT_TRUE(first.startsWith("ctb-host: A pasta ")) << first.toStdString();
        EXPECT_TRUE(first.contains("é não existe. Não foi possível gravar ")) << first.toStdString();
        EXPECT_TRUE(first.endsWith(QString("é/") + name + ".")) << first.toStdString();
        EXPECT_LT(first.toUtf8().size(), 1000);
    }
}

// A period that ends before it begins prints nothing in the window; a caller without the window is told
// why instead of receiving "nothing to print".
TEST_F(IncomeStatementWindow, UnattendedRunsRefuseAPeriodThatEndsBeforeItBegins) {
    const QString file = dir.filePath("invertido.pdf");
    const QByteArray path = file.toUtf8();
    CTB003_PedidoPDF request{1, db::EncodeDateTime(2024, 3, 31).days, db::EncodeDateTime(2024, 3, 1).days, 0,
                             path.constData()};
    CTB003_ResultadoPDF result{};
    std::string message, technical;
    EXPECT_EQ(module::WriteIncomeStatementPdf(request, &result, message, technical), CTB003_ERRO);
    EXPECT_EQ(message, "A data inicial é posterior à data final do período. Por favor, verifique!");
    EXPECT_FALSE(QFileInfo::exists(file));
}

// A file the unattended run cannot write, as a PDF or as a workbook: the caller's message is the writer's,
// naming the file, and no file is left. A full disk only where the administrator can mount a small one.
TEST_F(IncomeStatementWindow, UnattendedRunsTellWhyTheFileWasNotWritten) {
    const QString missing = dir.filePath("nao-existe"), small = dir.filePath("pequeno");
    struct Case {
        QString file, message;
    };
    std::vector<Case> cases;
    for (const char* name : {"/dre.pdf", "/dre.xlsx"})
        cases.push_back({missing + name, "A pasta " + missing + " não existe. Não foi possível gravar " +
                                             missing + name + "."});
    // One wording for both kinds of file, in the user's language.
    const QString taken = dir.filePath("ocupado"), readOnly = dir.filePath("somente-leitura");
    const QString longName = dir.filePath(QString(256, 'x'));
    for (const char* name : {"/dre.pdf", "/dre.xlsx"}) {
        ASSERT_TRUE(QDir().mkpath(taken + name));
        cases.push_back({taken + name, "Não foi possível gravar " + taken + name +
                                           ": o nome pertence a uma pasta ou a outro objeto que não é um "
                                           "arquivo."});
        cases.push_back({longName + (name + 4),
                         "Não foi possível gravar " +
                             QString::fromStdString(text::Shortened((longName + (name + 4)).toStdString())) +
                             ": o nome do arquivo é longo demais."});
    }
    struct Unmount {
        QString folder;
        ~Unmount() {
            if (!folder.isEmpty())
                umount2(folder.toLocal8Bit().constData(), MNT_DETACH);
        }
    } unmount, unmountReadOnly;
    ASSERT_TRUE(QDir().mkpath(readOnly));
    if (geteuid() == 0) {
        ASSERT_TRUE(QDir().mkpath(small));
        ASSERT_EQ(mount("tmpfs", small.toLocal8Bit().constData(), "tmpfs", 0, "size=4k"), 0);
        unmount.folder = small;
        for (const char* name : {"/dre.pdf", "/dre.xlsx"})
            cases.push_back({small + name, "Espaço insuficiente em disco ao gravar " + small + name + "."});
        // The administrator writes into any folder of a disk that may be written.
        ASSERT_EQ(mount("tmpfs", readOnly.toLocal8Bit().constData(), "tmpfs", MS_RDONLY, "size=4k"), 0);
        unmountReadOnly.folder = readOnly;
        for (const char* name : {"/dre.pdf", "/dre.xlsx"})
            cases.push_back({readOnly + name, "Não foi possível gravar " + readOnly + name +
                                                  ": a pasta está num disco que só pode ser lido."});
    } else {
        ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner));
        for (const char* name : {"/dre.pdf", "/dre.xlsx"})
            cases.push_back({readOnly + name, "Não foi possível gravar " + readOnly + name +
                                                  ": sem permissão para gravar nesta pasta."});
    }
    for (const Case& c : cases) {
        const QByteArray path = c.file.toUtf8();
        CTB003_PedidoPDF request{1, db::EncodeDateTime(2024, 3, 1).days, db::EncodeDateTime(2024, 3, 31).days,
                                 1, path.constData()};
        CTB003_ResultadoPDF result{};
        std::string message, technical;
        // What the process prints on its standard error meanwhile: nothing of the libraries'.
        QTemporaryFile standardError;
        ASSERT_TRUE(standardError.open());
        std::fflush(stderr);
        const int saved = dup(STDERR_FILENO);
        dup2(standardError.handle(), STDERR_FILENO);
        const int code = module::WriteIncomeStatementPdf(request, &result, message, technical);
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
        EXPECT_EQ(code, CTB003_ERRO) << c.file.toStdString();
        EXPECT_EQ(message, c.message.toStdString());
        EXPECT_EQ(QFileInfo(c.file).isDir(), c.file.startsWith(taken)) << c.file.toStdString();
        if (!c.file.startsWith(taken)) {
            EXPECT_FALSE(QFileInfo::exists(c.file)) << c.file.toStdString();
        }
        standardError.seek(0);
        EXPECT_EQ(standardError.readAll().toStdString(), "") << c.file.toStdString();
    }
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_TRUE(errors.empty());
}

// A database error comes back as the ERP's message for it; the raw text travels apart, for the log.
TEST_F(IncomeStatementWindow, UnattendedRunsReportDatabaseErrorsAsTheUserMessage) {
    {
        // An invoice of July 2023 whose total is zero: its purchases cannot be apportioned.
        auto admin = db::OpenConnection(erpDb->admin());
        ctbtest::Put(
            *admin, "orbis_mat.nota_entrada",
            "sequencial_nota_entrada, codigo_empresa, codigo_fornecedor, sequencial_categoria_entrada, "
            "numero_nota, data_entrada, situacao, valor_total",
            {30, 1, 1, 1, 5030, ctbtest::D(2023, 7, 5), "F", 0.0});
        ctbtest::Put(*admin, "orbis_mat.item_entrada",
                     "sequencial_item_entrada, sequencial_nota_entrada, codigo_material, quantidade, "
                     "unidade_entrada, valor_mercadoria",
                     {30, 30, 100, 1.0, "KG", 10.0});
        ctbtest::Put(*admin, "orbis_fin.titulo_pagar",
                     "sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, sequencial_nota_entrada, "
                     "origem, numero_titulo, data_emissao, data_vencimento, valor",
                     {30, 1, 1, 30, "N", "5030/1", ctbtest::D(2023, 7, 5), ctbtest::D(2023, 8, 5), 10.0});
        ctbtest::Put(*admin, "orbis_fin.custo_titulo_pagar",
                     "id_custo_titulo_pagar, sequencial_titulo_pagar, codigo_empenho, valor",
                     {30, 30, 57, 10.0});
    }
    QString file = dir.filePath("zero.pdf");
    QByteArray path = file.toUtf8();
    CTB003_PedidoPDF request{1, db::EncodeDateTime(2023, 7, 1).days, db::EncodeDateTime(2023, 7, 31).days, 0,
                             path.constData()};
    CTB003_ResultadoPDF result{};
    std::string message, technical;
    EXPECT_EQ(module::WriteIncomeStatementPdf(request, &result, message, technical), CTB003_ERRO);
    EXPECT_EQ(message, "Divisão por zero em um cálculo do relatório. Verifique os valores cadastrados.");
    EXPECT_NE(technical.find("division by zero"), std::string::npos) << technical;
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(errors.empty());
}

} // namespace

namespace {

// The printed figure on the line of `label` on the page: the first drillable text right of the label, at
// its baseline (the summary's columns share their lines).
std::optional<report::TextItem> FigureBeside(const report::PageList& pages, int page, const QString& label) {
    std::optional<QPointF> at;
    for (const report::PageItem& item : pages.At(page - 1).items)
        if (const auto* text = std::get_if<report::TextItem>(&item); text && text->text == label)
            at = text->origin;
    if (!at)
        return std::nullopt;
    std::optional<report::TextItem> figure;
    for (const report::PageItem& item : pages.At(page - 1).items)
        if (const auto* text = std::get_if<report::TextItem>(&item);
            text && text->drill >= 0 && std::abs(text->origin.y() - at->y()) < 0.5 &&
            text->origin.x() > at->x() && (!figure || text->origin.x() < figure->origin.x()))
            figure = *text;
    return figure;
}

// The run of the fixture's month, as the detail window takes it.
ctb::income_statement::RunParameters MarchOfCompany1() {
    ctb::income_statement::RunParameters run;
    run.codigoEmpresa = 1;
    run.dataInicial = db::DateTime{format::DateTimeFromQDateTime(QDateTime(QDate(2024, 3, 1), QTime()))};
    run.dataFinal = db::DateTime{format::DateTimeFromQDateTime(QDateTime(QDate(2024, 3, 31), QTime()))};
    return run;
}

// Company 1's statement for a period of 2024 alone, as the report's statements give it.
std::unique_ptr<ctb::income_statement::IncomeStatementQueries>
RunOf2024Alone(int firstDay, int firstMonth, int lastDay, int lastMonth, bool byCostObject = false) {
    auto q = std::make_unique<ctb::income_statement::IncomeStatementQueries>();
    ctb::income_statement::RunParameters p;
    p.codigoEmpresa = 1;
    p.dataInicial = db::EncodeDateTime(2024, firstMonth, firstDay);
    p.dataFinal = db::EncodeDateTime(2024, lastMonth, lastDay);
    p.listarObjetoCusto = byCostObject;
    EXPECT_TRUE(q->Run(p));
    return q;
}

// What a reader sees opening a figure: the detail window's title, total line and number of rows.
struct Opened {
    QString element, printed, total, note, title;
    int rows = 0;
};

// Double-clicks, page by page, every figure of the shown preview printed by one of `elements`, and
// notes what each detail window shows before Esc closes it.
std::vector<Opened> OpenEveryFigureOf(report::ReportViewer& viewer, const QStringList& elements) {
    std::vector<Opened> opened;
    for (int page = 1; page <= viewer.PageCount(); ++page) {
        viewer.GotoPage(page);
        for (const report::PageItem& item : viewer.Pages().At(page - 1).items) {
            const auto* text = std::get_if<report::TextItem>(&item);
            if (!text || text->drill < 0 ||
                !elements.contains(viewer.Pages().Drills().At(text->drill).element))
                continue;
            Opened figure;
            figure.element = viewer.Pages().Drills().At(text->drill).element;
            figure.printed = text->text;
            ctbtest::WhenModal(
                [](QWidget* m) { return qobject_cast<report_windows::TF_DetalheFigura*>(m) != nullptr; },
                [&figure](QWidget* modal) {
                    auto* detail = static_cast<report_windows::TF_DetalheFigura*>(modal);
                    figure.title = detail->windowTitle();
                    figure.total = detail->L_Total->text();
                    figure.note = detail->L_Observacao->text();
                    figure.rows = detail->dbgDetalhe->model()->rowCount();
                    QTest::keyClick(detail, Qt::Key_Escape);
                });
            ctbtest::ClickText(viewer, *text);
            // A figure without rows of its own opens nothing: its answer must not wait for a later window.
            if (figure.title.isEmpty())
                ctbtest::ForgetPendingModalAnswers();
            opened.push_back(figure);
        }
    }
    return opened;
}

// The preview as the user's click shows it, and every figure of it printed by one of `elements`
// opened page by page (see OpenEveryFigureOf) before Esc closes the preview.
std::vector<Opened> OpenEveryFigureInThePreview(TF_RDemonstrativoResultadoExercicio& window,
                                                const QStringList& elements) {
    std::vector<Opened> opened;
    ctbtest::WhenModal([&](QWidget*) {
        report_windows::TF_Preview* preview = report_windows::F_Preview;
        ASSERT_NE(preview, nullptr);
        preview->NumEdit1->setFocus(); // produces the report
        opened = OpenEveryFigureOf(*preview->ppViewer1, elements);
        QTest::keyClick(preview->NumEdit1, Qt::Key_Escape);
    });
    QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);
    return opened;
}

// Each opened detail lists rows whose total is the figure printed, to the cent.
void ExpectTotalsEqualFigures(const std::vector<Opened>& opened) {
    for (const Opened& figure : opened) {
        SCOPED_TRACE((figure.element + " " + figure.title).toStdString());
        EXPECT_TRUE(figure.title.startsWith("Detalhes: ")) << "a detail window opened";
        EXPECT_GE(figure.rows, 1);
        EXPECT_TRUE(figure.total.endsWith("Total: " + figure.printed))
            << figure.total.toStdString() << " vs " << figure.printed.toStdString();
        EXPECT_FALSE(figure.note.contains("Os dados mudaram")) << figure.note.toStdString();
    }
}

} // namespace

TEST_F(IncomeStatementWindow, DoubleClickOnDescontosConcedidosListsTheReceiptsBehindIt) {
    TypePeriod("01032024", "31032024");
    struct Seen {
        QString printed, total, note, title;
        int rows = 0, pageBefore = 0, pageAfter = 0;
        bool detailClosedByEsc = false;
        QStringList blankRowNotes;
    } seen;
    ctbtest::WhenModal([&](QWidget*) {
        report_windows::TF_Preview* preview = report_windows::F_Preview;
        ASSERT_NE(preview, nullptr);
        report::ReportViewer& viewer = *preview->ppViewer1;
        preview->NumEdit1->setFocus(); // produces the report
        const int last = viewer.PageCount();
        viewer.LastPage();
        const auto figure = FigureBeside(viewer.Pages(), last, "Descontos Concedidos a Clientes");
        ASSERT_TRUE(figure) << "the figure is printed as one that opens";
        seen.printed = figure->text;
        seen.pageBefore = viewer.AbsolutePageNo();
        ctbtest::WhenModal(
            [](QWidget* modal) { return qobject_cast<report_windows::TF_DetalheFigura*>(modal) != nullptr; },
            [&](QWidget* modal) {
                auto* detail = static_cast<report_windows::TF_DetalheFigura*>(modal);
                seen.title = detail->windowTitle();
                seen.total = detail->L_Total->text();
                seen.note = detail->L_Observacao->text();
                QAbstractItemModel* rows = detail->dbgDetalhe->model();
                seen.rows = rows->rowCount();
                int valueColumn = -1, noteColumn = -1;
                for (int c = 0; c < rows->columnCount(); ++c) {
                    if (detail->dbgDetalhe->FieldName(c) == "VALOR")
                        valueColumn = c;
                    if (detail->dbgDetalhe->FieldName(c) == "OBSERVACAO")
                        noteColumn = c;
                }
                for (int r = 0; r < rows->rowCount(); ++r)
                    if (rows->index(r, valueColumn).data().toString().isEmpty())
                        seen.blankRowNotes << rows->index(r, noteColumn).data().toString();
                QTest::keyClick(detail, Qt::Key_Escape);
                seen.detailClosedByEsc = !detail->isVisible();
            });
        // A reader double-clicks the figure where it is printed.
        ctbtest::ClickText(viewer, *figure);
        seen.pageAfter = viewer.AbsolutePageNo();
        QTest::keyClick(preview->NumEdit1, Qt::Key_Escape);
    });
    QTest::mouseClick(window->B_Visualiza, Qt::LeftButton);
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_FALSE(seen.printed.isEmpty());
    EXPECT_EQ(seen.title, "Detalhes: Descontos Concedidos a Clientes");
    // The total under the rows is the figure printed, to the cent.
    EXPECT_TRUE(seen.total.endsWith("Total: " + seen.printed))
        << seen.total.toStdString() << " vs " << seen.printed.toStdString();
    EXPECT_EQ(seen.printed, "3,00");
    EXPECT_EQ(seen.rows, 2);
    // The receipt whose second discount is blank adds nothing to the figure, as in the report, and says why.
    EXPECT_EQ(seen.blankRowNotes, QStringList({"Fora do total: um dos descontos está em branco"}));
    EXPECT_TRUE(seen.note.startsWith("1 linha(s) fora do total")) << seen.note.toStdString();
    EXPECT_TRUE(seen.detailClosedByEsc);
    EXPECT_EQ(seen.pageAfter, seen.pageBefore) << "back in the preview on the same page";
}

TEST_F(IncomeStatementWindow, EveryExpenseLineAndTotalOpensRowsThatSumToIt) {
    TypePeriod("01032024", "31032024");
    for (const bool byCostObject : {false, true}) {
        SCOPED_TRACE(byCostObject ? "by cost object" : "without cost objects");
        window->ChkBxQuebrarObjetoCusto->setChecked(byCostObject);
        const std::vector<Opened> lines = OpenEveryFigureInThePreview(
            *window, {"ppDBTextValor", "ppDBCalcValorObjetoCusto", "ppDBCalcValor"});
        EXPECT_TRUE(errors.empty()) << errors.front();
        ASSERT_GE(lines.size(), 2u);
        QStringList kinds;
        for (const Opened& line : lines)
            if (!kinds.contains(line.element))
                kinds << line.element;
        // The lines, the list's total and, by cost object, each object's subtotal of two lines or more.
        EXPECT_EQ(kinds, byCostObject
                             ? QStringList({"ppDBTextValor", "ppDBCalcValorObjetoCusto", "ppDBCalcValor"})
                             : QStringList({"ppDBTextValor", "ppDBCalcValor"}));
        ExpectTotalsEqualFigures(lines);
    }
}

// A detail of 200,000 rows: the grid spans them all from the start, Ctrl+End shows the last one and
// Ctrl+Home the first again, the footer's count and total are those of every row, and the process never
// held more than a window's worth of them.
TEST_F(IncomeStatementWindow, ADetailOfTwoHundredThousandRowsIsReadAsTheGridShowsIt) {
    const ctb::income_statement::FigureDetail generated{"Linhas geradas",
                                                        R"SQL(
with recursive n(i) as (select 1 union all select i + 1 from n where i < 200000)
select cast(null as date) as "DATA",
       'Documento ' || i as "DOCUMENTO",
       'Parceiro' as "PARCEIRO",
       'Linha gerada' as "DESCRICAO",
       i * 0.01 as "VALOR_ORIGINAL",
       1 as "PARTICIPACAO",
       case when i % 1000 = 0 then null else i * 0.01 end as "VALOR",
       case when i % 1000 = 0 then 'Fora do total' end as "OBSERVACAO"
  from n
 where :data_final >= :data_inicial
)SQL",
                                                        {},
                                                        {"VALOR_ORIGINAL"}};
    report_windows::TF_DetalheFigura detail(window);
    detail.Abrir(generated, MarchOfCompany1());
    detail.show();
    // The sum of i / 100 for i from 1 to 200,000 (200,001,000.00) less the 200 multiples of 1,000 left out
    // (201,000.00).
    EXPECT_EQ(detail.L_Total->text(), "200000 linha(s)    Total: 199.800.000,00");
    EXPECT_EQ(detail.L_Observacao->text(),
              "200 linha(s) fora do total, como no relatório: veja a coluna Observação.");
    ui::DataGrid& grid = *detail.dbgDetalhe;
    ASSERT_EQ(grid.model()->rowCount(), 200000);
    int documento = -1;
    for (int c = 0; c < grid.model()->columnCount(); ++c)
        if (grid.FieldName(c) == "DOCUMENTO")
            documento = c;
    ASSERT_GE(documento, 0);
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid.currentIndex().row(), 199999);
    EXPECT_EQ(grid.model()->index(199999, documento).data().toString(), "Documento 200000");
    EXPECT_EQ(detail.Q_Detalhe.FieldByName("DOCUMENTO").AsString(), "Documento 200000");
    QTest::keyClick(&grid, Qt::Key_PageUp);
    EXPECT_LT(grid.currentIndex().row(), 199999);
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(grid.model()->index(0, documento).data().toString(), "Documento 1");
    EXPECT_LE(grid.Model().MostRowsHeldSoFar(), db::RowWindow::kMostRowsHeld);
}

TEST_F(IncomeStatementWindow, DetailRowsSortByTitleAndExportAsTheGridShowsThem) {
    const ctb::income_statement::RunParameters run = MarchOfCompany1();
    report_windows::TF_DetalheFigura detail(window);
    ASSERT_TRUE(detail.Abrir("DESCONTOS_CONCEDIDOS", run));
    EXPECT_FALSE(detail.Abrir("PERC_SOBRE_FATURAMENTO", run)) << "a figure without a detail opens nothing";
    detail.show();
    ui::DataGrid& grid = *detail.dbgDetalhe;
    auto column = [&](const char* field) {
        for (int c = 0; c < grid.model()->columnCount(); ++c)
            if (grid.FieldName(c) == field)
                return c;
        return -1;
    };
    auto documents = [&] {
        QStringList seen;
        for (int r = 0; r < grid.model()->rowCount(); ++r)
            seen << grid.model()->index(r, column("DOCUMENTO")).data().toString();
        return seen;
    };
    // A click on the title of the amount orders the rows by it; the total stays.
    const QString total = detail.L_Total->text();
    QTest::mouseClick(
        grid.horizontalHeader()->viewport(), Qt::LeftButton, {},
        QPoint(grid.horizontalHeader()->sectionViewportPosition(column("VALOR_ORIGINAL")) + 5, 5));
    EXPECT_EQ(documents(), QStringList({"7001/2", "7001/1"}));
    EXPECT_EQ(grid.model()->index(1, column("VALOR")).data().toString(), "3,00") << "money to the cent";
    EXPECT_EQ(grid.model()->index(1, column("PARTICIPACAO")).data().toString(), "1,0000")
        << "a share in four places";
    EXPECT_GE(grid.columnWidth(column("PARTICIPACAO")),
              grid.horizontalHeader()->fontMetrics().horizontalAdvance("Participação"));
    EXPECT_EQ(grid.model()->headerData(column("VALOR_ORIGINAL"), Qt::Horizontal).toString(), "Valor");
    EXPECT_EQ(detail.L_Total->text(), total);
    QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(grid.horizontalHeader()->sectionViewportPosition(column("DOCUMENTO")) + 5, 5));
    EXPECT_EQ(documents(), QStringList({"7001/1", "7001/2"}));

    // Export through the export window: the rows, headed by the grid's titles.
    const QString path = dir.filePath("detalhe.xlsx");
    ctbtest::WhenModal([&](QWidget* modal) {
        auto* exporter = qobject_cast<report_windows::TF_RelatorioExportar*>(modal);
        ASSERT_NE(exporter, nullptr);
        // The rows have no report: no PDF is offered (it would be a blank page).
        EXPECT_EQ(exporter->cxComboFormaExportar->count(), 1);
        EXPECT_EQ(exporter->cxComboFormaExportar->currentText(), "Excel");
        exporter->caminho->setFocus();
        QTest::keyClicks(exporter->caminho, path);
        ctbtest::WhenModal(
            [](QWidget* w) {
                auto* box = qobject_cast<QMessageBox*>(w);
                return box && box->text().contains("Deseja visualizar a planilha?");
            },
            [](QWidget* w) { static_cast<QMessageBox*>(w)->button(QMessageBox::No)->click(); });
        QTest::mouseClick(exporter->B_Localiza, Qt::LeftButton);
        QTest::keyClick(exporter->caminho, Qt::Key_Escape);
    });
    detail.b_exporta->click();
    EXPECT_TRUE(errors.empty()) << errors.front();
    const QVector<ctbtest::ReadSheet> book = ctbtest::ReadWorkbook(path);
    ASSERT_FALSE(book.isEmpty());
    const auto& cells = book[0].cells;
    EXPECT_EQ(cells.value("A1").value.toString(), "Data");
    EXPECT_EQ(cells.value("G1").value.toString(), "Valor na figura");
    EXPECT_EQ(cells.value("B2").value.toString(), "7001/1");
    EXPECT_DOUBLE_EQ(cells.value("G2").value.toDouble(), 3.0);
    EXPECT_EQ(cells.value("B3").value.toString(), "7001/2");
    EXPECT_EQ(cells.value("H3").value.toString(), "Fora do total: um dos descontos está em branco");

    // Esc closes the window.
    QTest::keyClick(&detail, Qt::Key_Escape);
    EXPECT_FALSE(detail.isVisible());
}

// A title click orders every row of a detail larger than the grid's first batch, both ways, and each row
// keeps its own cells: the figure beside a row is always that row's.
// The stock detail lists a material once per warehouse and product: the warehouse's name, however long,
// and the product show whole, so that no two rows read alike. Every text of the rows in sight shows whole.
TEST_F(IncomeStatementWindow, ADetailShowsTheTextsThatTellItsRowsApartWhole) {
    auto admin = db::OpenConnection(erpDb->admin());
    const std::string rename =
        "update orbis_mat.almoxarifado set descricao = :d where codigo_almoxarifado = 4";
    admin->Execute(rename, {db::Value("EXPEDICAO MATRIZ - DEPOSITO CENTRAL")});
    report_windows::TF_DetalheFigura detail(window);
    ASSERT_TRUE(detail.Abrir("ESTOQUE_INICIAL", MarchOfCompany1()));
    detail.show();
    admin->Execute(rename, {db::Value("EXPEDICAO")});
    const ui::DataGrid& grid = *detail.dbgDetalhe;
    ASSERT_GT(grid.model()->rowCount(), 0);
    bool longNameSeen = false;
    std::set<QString> rowsAsRead;
    for (int row = 0; row < grid.model()->rowCount(); ++row) {
        QStringList cells;
        for (int c = 0; c < grid.model()->columnCount(); ++c) {
            if (grid.isColumnHidden(c))
                continue;
            const QString text = grid.model()->index(row, c).data().toString();
            cells << text;
            longNameSeen = longNameSeen || text == "EXPEDICAO MATRIZ - DEPOSITO CENTRAL";
            EXPECT_GE(grid.columnWidth(c), grid.fontMetrics().horizontalAdvance(text) + 8)
                << grid.FieldName(c).toStdString() << " cuts '" << text.toStdString() << "'";
        }
        // A material with two products is two rows of the figure: the product tells them apart.
        EXPECT_TRUE(rowsAsRead.insert(cells.join(" | ")).second)
            << "two rows read " << cells.join(" | ").toStdString();
    }
    EXPECT_TRUE(longNameSeen);
}

TEST_F(IncomeStatementWindow, ATitleClickOrdersEveryRowOfADetailBothWaysKeepingEachRowsCells) {
    constexpr int kRows = 1300;
    const ctb::income_statement::FigureDetail generated{"Linhas geradas",
                                                        R"SQL(
with recursive n(i) as (select 1 union all select i + 1 from n where i < 1300)
select cast(null as date) as "DATA",
       'D' || i as "DOCUMENTO",
       'Parceiro ' || (i * 7 % 13) as "PARCEIRO",
       'Linha ' || (1300 - i) as "DESCRICAO",
       (i * 37 % 101) * 0.5 as "VALOR_ORIGINAL",
       case when i % 3 = 0 then 0.5 else 1 end as "PARTICIPACAO",
       (i * 53 % 97) * 1.25 as "VALOR",
       'Obs ' || (i * 11 % 17) as "OBSERVACAO"
  from n
 where :data_final >= :data_inicial
)SQL",
                                                        {},
                                                        {"DOCUMENTO"}};
    report_windows::TF_DetalheFigura detail(window);
    detail.Abrir(generated, MarchOfCompany1());
    detail.show();
    ui::DataGrid& grid = *detail.dbgDetalhe;
    ASSERT_EQ(grid.model()->rowCount(), kRows);
    std::map<QString, int> column;
    for (int c = 0; c < grid.model()->columnCount(); ++c)
        column[grid.FieldName(c)] = c;
    const auto money = [](double v) { return format::FormatFloat(u"#,##0.00", v); };
    // The cells each row must show, keyed by its document, as the statement makes them.
    std::map<QString, QStringList> expected;
    for (int i = 1; i <= kRows; ++i)
        expected[QString("D%1").arg(i)] = {QString("Parceiro %1").arg(i * 7 % 13),
                                           QString("Linha %1").arg(kRows - i),
                                           money((i * 37 % 101) * 0.5),
                                           format::FormatFloat(u"#,##0.0000", i % 3 == 0 ? 0.5 : 1.0),
                                           money((i * 53 % 97) * 1.25),
                                           QString("Obs %1").arg(i * 11 % 17)};
    const QStringList fields{"PARCEIRO",     "DESCRICAO", "VALOR_ORIGINAL",
                             "PARTICIPACAO", "VALOR",     "OBSERVACAO"};
    const auto cell = [&](int row, const QString& field) {
        return grid.model()->index(row, column.at(field)).data().toString();
    };
    const auto number = [](const QString& shown) {
        QString plain = shown;
        return plain.remove('.').replace(',', '.').toDouble();
    };
    for (const QString& field : fields + QStringList{"DOCUMENTO"}) {
        for (const bool descending : {false, true}) {
            SCOPED_TRACE((field + (descending ? " descending" : " ascending")).toStdString());
            QTest::mouseClick(
                grid.horizontalHeader()->viewport(), Qt::LeftButton, {},
                QPoint(grid.horizontalHeader()->sectionViewportPosition(column.at(field)) + 5, 5));
            ASSERT_EQ(grid.model()->rowCount(), kRows);
            // Read as a user scrolls: from the last row up, then from the first down.
            std::set<QString> seen;
            QString previous;
            for (int row : {kRows - 1, 0})
                grid.scrollTo(grid.model()->index(row, 0));
            for (int row = 0; row < kRows; ++row) {
                const QString document = cell(row, "DOCUMENTO");
                ASSERT_TRUE(expected.count(document)) << "row " << row << " shows " << document.toStdString();
                EXPECT_TRUE(seen.insert(document).second) << document.toStdString() << " shows twice";
                for (int f = 0; f < fields.size(); ++f)
                    ASSERT_EQ(cell(row, fields[f]), expected[document][f])
                        << "row " << row << " (" << document.toStdString() << "), "
                        << fields[f].toStdString();
                const QString shown = cell(row, field);
                const bool numeric = field == "VALOR_ORIGINAL" || field == "VALOR" || field == "PARTICIPACAO";
                if (row > 0) {
                    const int order = number(previous) < number(shown)   ? -1
                                      : number(previous) > number(shown) ? 1
                                                                         : 0;
                    // Text is ordered by the server's collation; numbers are checked here.
                    if (numeric) {
                        ASSERT_NE(order, descending ? -1 : 1) << "rows " << row - 1 << " and " << row;
                    }
                }
                previous = shown;
            }
        }
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// A computed figure lists the figures it is made of, each with its sign and total; Enter on one opens its
// rows, and a double click does the same.
TEST_F(IncomeStatementWindow, AComputedFigureListsItsFiguresAndOpensEach) {
    const ctb::income_statement::RunParameters run = MarchOfCompany1();
    report_windows::TF_DetalheFigura detail(window);
    ASSERT_TRUE(detail.Abrir("CMV", run));
    detail.show();
    ui::DataGrid& grid = *detail.dbgDetalhe;
    auto cell = [&](int row, const char* field) {
        for (int c = 0; c < grid.model()->columnCount(); ++c)
            if (grid.FieldName(c) == field)
                return grid.model()->index(row, c).data().toString();
        return QString();
    };
    QStringList rows;
    for (int r = 0; r < grid.model()->rowCount(); ++r)
        rows << cell(r, "FIGURA") + " " + cell(r, "VALOR");
    EXPECT_EQ(rows.join(" | ").toStdString(),
              "(+) Compras 850,00 | (+) Estoque Inicial 100,00 | (-) Devoluções Compras -33,00 | "
              "(-) Estoque Final -85,00");
    EXPECT_TRUE(detail.L_Total->text().endsWith("Total: 832,00")) << detail.L_Total->text().toStdString();

    QStringList opened;
    auto noteOpened = [&](QWidget* modal) {
        auto* part = static_cast<report_windows::TF_DetalheFigura*>(modal);
        opened << part->windowTitle() + " " + part->L_Total->text().section("Total: ", 1);
        QTest::keyClick(part, Qt::Key_Escape);
    };
    auto isDetail = [&](QWidget* m) {
        return m != &detail && qobject_cast<report_windows::TF_DetalheFigura*>(m) != nullptr;
    };
    ctbtest::WhenModal(isDetail, noteOpened);
    grid.setFocus();
    grid.setCurrentIndex(grid.model()->index(3, 0));
    QTest::keyClick(grid.viewport(), Qt::Key_Return);
    ctbtest::WhenModal(isDetail, noteOpened);
    // A double click as the toolkit receives it: the press of the first click, then the second.
    const QPoint second = grid.visualRect(grid.model()->index(1, 0)).center();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, second);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(opened.join(" | ").toStdString(),
              "Detalhes: Estoque Final 85,00 | Detalhes: Estoque Inicial 100,00");
    EXPECT_TRUE(detail.isVisible()) << "back in the computed figure's list";
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(IncomeStatementWindow, BatchExplainWritesTheRowsOfOneFigure) {
    auto runHost = [&](const QStringList& args, QString* errorText = nullptr) {
        QProcess host;
        host.setProcessEnvironment(HostEnvironment());
        // Company 1 unless the call names another: an option given twice is a usage error.
        QStringList call{"--batch", "--from", "2024-03-01", "--to", "2024-03-31"};
        if (!args.contains("--company"))
            call << "--company"
                 << "1";
        host.start(CTB_HOST_PATH, call + args);
        EXPECT_TRUE(host.waitForFinished(120000));
        if (errorText)
            *errorText = QString::fromUtf8(host.readAllStandardError());
        return host.exitCode();
    };
    const QString xlsx = dir.filePath("auditoria.xlsx");
    ASSERT_EQ(runHost({"--explain", "DESCONTOS_CONCEDIDOS", "--report", xlsx}), 0);
    const QVector<ctbtest::ReadSheet> book = ctbtest::ReadWorkbook(xlsx);
    ASSERT_FALSE(book.isEmpty());
    const auto& cells = book[0].cells;
    EXPECT_EQ(cells.value("A1").value.toString(), "Detalhes: Descontos Concedidos a Clientes");
    EXPECT_EQ(cells.value("B3").value.toString(), "Documento");
    EXPECT_EQ(cells.value("B4").value.toString(), "7001/1");
    EXPECT_DOUBLE_EQ(cells.value("G4").value.toDouble(), 3.0);
    EXPECT_EQ(cells.value("H5").value.toString(), "Fora do total: um dos descontos está em branco");
    EXPECT_EQ(cells.value("A6").value.toString(), "Total");
    EXPECT_DOUBLE_EQ(cells.value("G6").value.toDouble(), 3.0) << "the figure the report prints";

    // A figure without a detail, or a company the user may not see: an error, and no file.
    const QString refused = dir.filePath("recusado.xlsx");
    QString error;
    EXPECT_EQ(runHost({"--explain", "PERC_SOBRE_FATURAMENTO", "--report", refused}, &error), CTB003_ERRO);
    EXPECT_TRUE(error.contains("A figura PERC_SOBRE_FATURAMENTO não tem detalhamento."))
        << error.toStdString();
    EXPECT_EQ(runHost({"--company", "3", "--explain", "DESCONTOS_CONCEDIDOS", "--report", refused}, &error),
              CTB003_ERRO);
    EXPECT_TRUE(error.contains("A empresa 3 não existe")) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(refused));
}

// Each period's figure of the comparison block opens that period's rows, which total what it prints.
TEST_F(IncomeStatementWindow, EveryFigureOfTheComparisonBlockOpensItsOwnPeriodsRows) {
    window->ChkBxQuebrarObjetoCusto->setChecked(true);
    TypePeriod("01042024", "30042024");
    window->CbxCompararCom->setCurrentIndex(1);
    const std::vector<Opened> figures =
        OpenEveryFigureInThePreview(*window, {"ppDBTextATUALComparativo", "ppDBTextCOMPARACAOComparativo"});
    EXPECT_TRUE(errors.empty()) << errors.front();
    int current = 0, compared = 0;
    for (const Opened& figure : figures) {
        SCOPED_TRACE((figure.element + " " + figure.title + " " + figure.printed).toStdString());
        EXPECT_TRUE(figure.title.startsWith("Detalhes: "));
        EXPECT_TRUE(figure.total.endsWith("Total: " + figure.printed)) << figure.total.toStdString();
        EXPECT_FALSE(figure.note.contains("Os dados mudaram")) << figure.note.toStdString();
        (figure.element == "ppDBTextATUALComparativo" ? current : compared) += 1;
    }
    // Every figure printed: April's 20 summary figures but its two blank returns, and its one expense
    // line; March's 22 and its 7 expense lines.
    EXPECT_EQ(current, 18 + 2 + 1);
    EXPECT_EQ(compared, 22 + 7);
}

// A figure of any column of the block by month opens the rows of that month (or of the whole period
// for the total), whose total is the figure printed; the window's choice lays the block out.
TEST_F(IncomeStatementWindow, EveryFigureOfTheBlockByMonthOpensItsColumnsRows) {
    TypePeriod("01032024", "30042024");
    window->CbxColunasPorPeriodo->setCurrentIndex(1);
    QStringList elements;
    for (int page = 0; page < report_windows::IncomeStatementLayout::kPeriodPages; ++page)
        for (int slot = 0; slot < report_windows::IncomeStatementLayout::kPeriodSlots; ++slot)
            elements << QString("ppDBTextPorPeriodo%1_%2").arg(page).arg(slot);
    const std::vector<Opened> figures = OpenEveryFigureInThePreview(*window, elements);
    EXPECT_TRUE(errors.empty()) << errors.front();
    std::map<QString, int> perColumn, nothingOpened;
    for (const Opened& figure : figures) {
        SCOPED_TRACE((figure.element + " " + figure.title + " " + figure.printed).toStdString());
        // The share of sales has no rows of its own, as in the summary block.
        if (figure.title.isEmpty()) {
            ++nothingOpened[figure.element];
            continue;
        }
        EXPECT_TRUE(figure.title.startsWith("Detalhes: "));
        EXPECT_TRUE(figure.total.endsWith("Total: " + figure.printed)) << figure.total.toStdString();
        ++perColumn[figure.element];
    }
    // March, April and the total, on one page width.
    EXPECT_EQ(perColumn.size(), 3u);
    for (const auto& [element, count] : perColumn) {
        EXPECT_GE(count, 18) << element.toStdString();
        EXPECT_EQ(nothingOpened[element], 1) << element.toStdString();
    }
}

// A period of more than 24 months by month is refused with the message, before anything is read.
TEST_F(IncomeStatementWindow, APeriodTooLongForItsColumnsIsRefusedBeforeTheRun) {
    TypePeriod("01012022", "31012024");
    window->CbxColunasPorPeriodo->setCurrentIndex(1);
    QString seen;
    ctbtest::CloseNextModal(&seen);
    window->B_Visualiza->click();
    EXPECT_EQ(seen.toStdString(), "O período tem 25 meses e o demonstrativo por período mostra no máximo 24 "
                                  "colunas. Escolha colunas \"Trimestral\" ou um período de até 24 meses.");
    EXPECT_FALSE(window->Queries().Qr_Relatorio.Active());
    EXPECT_TRUE(errors.empty());
}

// The host's batch run holds the statement against an earlier period as the window does.
TEST_F(IncomeStatementWindow, BatchCompareWritesTheComparisonBlock) {
    const QString pdf = dir.filePath("comparado.pdf");
    QProcess host;
    host.setProcessEnvironment(HostEnvironment());
    host.start(CTB_HOST_PATH, {"--batch", "--company", "1", "--from", "2024-04-01", "--to", "2024-04-30",
                               "--compare", "previous", "--report", pdf});
    ASSERT_TRUE(host.waitForFinished(120000));
    EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();
    const QString text = PdfText(pdf).simplified();
    EXPECT_TRUE(text.contains("COMPARATIVO"));
    EXPECT_TRUE(text.contains("01/04/2024 a 30/04/2024 Comparado com: 02/03/2024 a 31/03/2024"));
    // The net profit of both periods on its line (April 313,00; 2 to 31 March -719,92).
    EXPECT_TRUE(text.contains("Lucro Líquido 313,00 -719,92 1.032,92 143,48")) << text.toStdString();
}

// The host's batch run lays the period out by quarter with the shares of net revenue, as the window does,
// and a period too long for its columns ends with the message and no file.
TEST_F(IncomeStatementWindow, BatchColumnsWritesTheBlockByPeriod) {
    const QString pdf = dir.filePath("trimestral.pdf"), refused = dir.filePath("longo.pdf");
    QProcess host;
    host.setProcessEnvironment(HostEnvironment());
    host.start(CTB_HOST_PATH, {"--batch", "--company", "1", "--from", "2024-02-01", "--to", "2024-04-30",
                               "--columns", "quarterly", "--vertical", "--report", pdf});
    ASSERT_TRUE(host.waitForFinished(120000));
    EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();
    const QString text = PdfText(pdf).simplified();
    EXPECT_TRUE(
        text.contains("DEMONSTRATIVO POR PERÍODO 01/02–31/03/2024 AV % 01/04–30/04/2024 AV % Total AV %"))
        << text.toStdString();
    host.start(CTB_HOST_PATH, {"--batch", "--company", "1", "--from", "2018-01-01", "--to", "2024-04-30",
                               "--columns", "quarterly", "--report", refused});
    ASSERT_TRUE(host.waitForFinished(120000));
    EXPECT_EQ(host.exitCode(), 2);
    EXPECT_TRUE(
        QString::fromUtf8(host.readAllStandardError())
            .contains(
                "O período tem 26 trimestres e o demonstrativo por período mostra no máximo 24 colunas."));
    EXPECT_FALSE(QFileInfo::exists(refused));
}

// The chart's page: the last, under the page header, each main result's bar in proportion to it and
// its figure printed at the bar's end; with a comparison, the comparison period's bar beside it.
TEST_F(IncomeStatementWindow, TheChartPageDrawsEachMainResultInProportionBesideItsComparison) {
    auto april = RunOf2024Alone(1, 4, 30, 4), march = RunOf2024Alone(2, 3, 31, 3);
    TypePeriod("01042024", "30042024");
    EXPECT_FALSE(window->ChkBxIncluirGrafico->isChecked());
    EXPECT_EQ(window->ChkBxIncluirGrafico->text(), "Incluir gráfico");
    window->ChkBxIncluirGrafico->setChecked(true);
    const QString current = "Período atual (01/04/2024 a 30/04/2024)";
    const QString compared = "Período de comparação (02/03/2024 a 31/03/2024)";

    for (const bool comparing : {true, false}) {
        SCOPED_TRACE(comparing ? "compared with March" : "April alone");
        window->CbxCompararCom->setCurrentIndex(comparing ? 1 : 0);
        RunToPdf();
        EXPECT_TRUE(errors.empty()) << errors.front();
        report::PageList pages;
        window->Layout().ppReport.Print(pages);
        const int last = pages.Count();
        ASSERT_GE(last, 2);
        const QStringList chartPage = TextsOnPage(pages, last);
        EXPECT_TRUE(chartPage.contains("Principais resultados"));
        EXPECT_TRUE(chartPage.contains("Demonstrativo do Resultado do Exercício")); // the page header
        EXPECT_FALSE(TextsOnPage(pages, last - 1).contains("Principais resultados"));
        // On a page of its own: nothing of the lists.
        EXPECT_FALSE(chartPage.contains("TOTAL"));
        EXPECT_EQ(chartPage.contains(compared), comparing);
        std::optional<double> legend;
        for (const report::PageItem& item : pages.At(last - 1).items)
            if (const auto* t = std::get_if<report::TextItem>(&item); t && t->text == current)
                legend = t->origin.y();
        ASSERT_TRUE(legend);

        struct Bar {
            QRgb color;
            double value;
        };
        std::vector<Bar> expected;
        for (const ctb::income_statement::MainResult& r :
             ctb::income_statement::MainResults(*april, comparing ? march.get() : nullptr)) {
            EXPECT_TRUE(chartPage.contains(QString::fromUtf8(r.label))) << r.label;
            if (r.current)
                expected.push_back({IncomeStatementLayout::kChartCurrent, *r.current});
            if (r.compared)
                expected.push_back({IncomeStatementLayout::kChartCompared, *r.compared});
        }
        EXPECT_EQ(expected.size(), comparing ? 12u : 6u);
        const std::vector<ctbtest::ChartBar> bars = ctbtest::ChartBarsOf(
            pages, last - 1, {IncomeStatementLayout::kChartCurrent, IncomeStatementLayout::kChartCompared},
            *legend);
        ASSERT_EQ(bars.size(), expected.size());
        // The longest bar gives the scale every other bar must follow.
        std::size_t longest = 0;
        for (std::size_t i = 0; i < expected.size(); ++i)
            if (std::abs(expected[i].value) > std::abs(expected[longest].value))
                longest = i;
        const double perReal = bars[longest].rect.height() / std::abs(expected[longest].value);
        const double zero =
            expected[longest].value < 0 ? bars[longest].rect.top() : bars[longest].rect.bottom();
        for (std::size_t i = 0; i < bars.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(bars[i].color, expected[i].color);
            EXPECT_EQ(bars[i].figure, format::FormatFloat(u"##,#0.00", expected[i].value));
            EXPECT_NEAR(bars[i].rect.height(), std::abs(expected[i].value) * perReal, 1e-6);
            EXPECT_NEAR(expected[i].value < 0 ? bars[i].rect.top() : bars[i].rect.bottom(), zero, 1e-6);
        }
    }

    // Without the box, no chart page.
    window->ChkBxIncluirGrafico->setChecked(false);
    EXPECT_FALSE(RunToPdf().contains("Principais resultados"));
}

// The preview's outline lists the report's parts, each at the page it begins on: a click on one shows
// that page, with the part's heading on it.
TEST_F(IncomeStatementWindow, ThePreviewsOutlineListsEachPartAtThePageItBeginsOn) {
    TypePeriod("01042024", "30042024");
    window->ChkBxIncluirGrafico->setChecked(true);
    window->CbxCompararCom->setCurrentIndex(1);
    const std::pair<QString, QString> parts[] = {
        {"Resumo", "RECEITA LIQUIDA"},
        {"Comparativo", "COMPARATIVO"},
        {"Família e grupo", "DEMONSTRATIVO POR FAMILIA E GRUPO"},
        {"Despesas", "DEMONSTRATIVO DE DESPESAS"},
        {"Gráfico", "Principais resultados"},
    };
    QStringList entries;
    std::vector<QStringList> shown;
    ctbtest::WhenModal([&](QWidget*) {
        report_windows::TF_Preview* preview = report_windows::F_Preview;
        ASSERT_NE(preview, nullptr);
        preview->NumEdit1->setFocus(); // produces the report
        preview->B_Paginas->click();
        preview->SidePanel->setCurrentIndex(1);
        QApplication::processEvents();
        QTreeWidget* outline = preview->SidePanel->TV_Indice;
        QTreeWidgetItem* root = outline->topLevelItem(0);
        ASSERT_NE(root, nullptr);
        for (int i = 0; i < root->childCount(); ++i) {
            entries << root->child(i)->text(0);
            QTest::mouseClick(outline->viewport(), Qt::LeftButton, {},
                              outline->visualItemRect(root->child(i)).center());
            const int page = preview->ppViewer1->AbsolutePageNo();
            shown.push_back(TextsOnPage(preview->ppViewer1->Pages(), page));
            EXPECT_TRUE(entries.back().endsWith(QString("(pág. %1)").arg(page)))
                << entries.back().toStdString();
            // Whole in the panel, as the reader sees it.
            EXPECT_LE(outline->visualItemRect(root->child(i)).left() +
                          outline->fontMetrics().horizontalAdvance(entries.back()),
                      outline->viewport()->width())
                << entries.back().toStdString() << " is cut";
        }
        // The next preview opens without the panel, as the other tests expect.
        preview->B_Paginas->click();
        QTest::keyClick(preview->NumEdit1, Qt::Key_Escape);
    });
    QTest::mouseClick(window->B_Visualiza, Qt::LeftButton);
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(entries.size(), std::size(parts)) << entries.join(" | ").toStdString();
    for (std::size_t i = 0; i < std::size(parts); ++i) {
        EXPECT_TRUE(entries[static_cast<int>(i)].startsWith(parts[i].first + " (pág. "))
            << entries[static_cast<int>(i)].toStdString();
        EXPECT_TRUE(shown[i].contains(parts[i].second)) << parts[i].second.toStdString();
    }
}

// The host's batch run with the chart: a chart sheet whose series read the Resumo sheet's cells, and a
// PDF file whose last page is the chart.
TEST_F(IncomeStatementWindow, BatchChartWritesAChartSheetOverTheResumoCellsAndEndsThePdfWithIt) {
    auto runHost = [&](const QString& file) {
        QProcess host;
        host.setProcessEnvironment(HostEnvironment());
        host.start(CTB_HOST_PATH, {"--batch", "--company", "1", "--from", "2024-04-01", "--to", "2024-04-30",
                                   "--compare", "last-year", "--chart", "--report", file});
        ASSERT_TRUE(host.waitForFinished(120000));
        EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();
    };
    const QString book = dir.filePath("grafico.xlsx");
    runHost(book);
    const QVector<ctbtest::ReadSheet> sheets = ctbtest::ReadWorkbook(book);
    ASSERT_EQ(sheets.size(), 5);
    EXPECT_EQ(sheets.back().name, "Gráfico");
    const ctbtest::ReadSheet& resumo = sheets[0];
    const QVector<ctbtest::ReadSeries>& series = sheets.back().chartSeries;
    ASSERT_EQ(series.size(), 2);

    // The cells a reference names, on the Resumo sheet, as coordinates ("C33").
    auto cellsOf = [](const QString& reference) {
        const QRegularExpressionMatch m =
            QRegularExpression(R"(^Resumo!\$([A-Z])\$(\d+)(?::\$([A-Z])\$(\d+))?$)").match(reference);
        QStringList cells;
        if (!m.hasMatch())
            return cells;
        const int first = m.captured(2).toInt(),
                  last = m.captured(4).isEmpty() ? first : m.captured(4).toInt();
        EXPECT_TRUE(m.captured(3).isEmpty() || m.captured(3) == m.captured(1)) << reference.toStdString();
        for (int row = first; row <= last; ++row)
            cells << m.captured(1) + QString::number(row);
        return cells;
    };
    // The summary's line of each result, by the label the summary gives it.
    const QMap<QString, QString> summaryLabel{
        {"Receita Líquida", "RECEITA LIQUIDA"},   {"CMV", "CMV"},
        {"Lucro Bruto", "LUCRO BRUTO"},           {"Lucro Bruto Atualizado", "LUCRO BRUTO ATUALIZADO"},
        {"Total das Despesas", "TOTAL DESPESAS"}, {"Lucro Líquido", "LUCRO LIQUIDO"}};
    auto summaryRow = [&](const QString& label) {
        for (auto it = resumo.cells.begin(); it != resumo.cells.end(); ++it)
            if (it.key().startsWith('A') && it.value().value.toString() == label)
                return it.key().mid(1);
        return QString();
    };
    const QStringList names{"Período atual", "Período de comparação"};
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE(names[s].toStdString());
        const QStringList name = cellsOf(series[s].name);
        ASSERT_EQ(name.size(), 1) << series[s].name.toStdString();
        EXPECT_EQ(resumo.cells[name[0]].value.toString(), names[s]);
        const QStringList categories = cellsOf(series[s].categories);
        const QStringList values = cellsOf(series[s].values);
        ASSERT_EQ(categories.size(), 6) << series[s].categories.toStdString();
        ASSERT_EQ(values.size(), 6) << series[s].values.toStdString();
        QStringList labels;
        for (int i = 0; i < 6; ++i) {
            const QString label = resumo.cells[categories[i]].value.toString();
            labels << label;
            const QString row = summaryRow(summaryLabel.value(label));
            ASSERT_FALSE(row.isEmpty()) << label.toStdString();
            // The value column of the period: the summary's own figure there.
            const QString column = s == 0 ? "C" : "D";
            EXPECT_TRUE(values[i].startsWith(column)) << values[i].toStdString();
            EXPECT_EQ(resumo.cells[values[i]].type, resumo.cells[column + row].type) << label.toStdString();
            EXPECT_NEAR(resumo.cells[values[i]].value.toDouble(), resumo.cells[column + row].value.toDouble(),
                        1e-9)
                << label.toStdString();
        }
        EXPECT_EQ(labels, QStringList({"Receita Líquida", "CMV", "Lucro Bruto", "Lucro Bruto Atualizado",
                                       "Total das Despesas", "Lucro Líquido"}));
    }

    const QString pdf = dir.filePath("grafico.pdf");
    runHost(pdf);
    const QStringList pages = PdfText(pdf).split('\f', Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 2);
    const QString lastPage = pages.back().simplified();
    EXPECT_TRUE(lastPage.contains("Principais resultados"));
    EXPECT_TRUE(lastPage.contains("Período atual (01/04/2024 a 30/04/2024)"));
    EXPECT_TRUE(lastPage.contains("Período de comparação (01/04/2023 a 30/04/2023)"));
    EXPECT_TRUE(lastPage.contains("Lucro Bruto Atualizado"));
    for (int page = 0; page + 1 < pages.size(); ++page)
        EXPECT_FALSE(pages[page].contains("Principais resultados")) << page;
}

TEST_F(IncomeStatementWindow, EveryStockListValueOpensRowsThatSumToIt) {
    TypePeriod("01032024", "31032024");
    QStringList elements;
    for (const char* column : {"VALOR_ESTOQUE_INICIAL", "COMPRA_VALOR", "VENDA_VALOR", "VALOR_ESTOQUE_FINAL"})
        elements << QString("ppDBText") + column << QString("ppDBCalc") + column;
    const std::vector<Opened> values = OpenEveryFigureInThePreview(*window, elements);
    EXPECT_TRUE(errors.empty()) << errors.front();
    QSet<QString> kinds;
    for (const Opened& value : values)
        kinds.insert(value.element);
    EXPECT_EQ(kinds.size(), 8) << "every value column and its total has a figure that opens";
    ExpectTotalsEqualFigures(values);
}

// A detail reads the data as it is when it opens, not as the report read it: once a posting has changed
// a figure since, its footer says so beside the total, and the figures the posting did not touch say
// nothing.
TEST_F(IncomeStatementWindow, ADetailOfAFigureChangedSinceTheReportSaysTheDataChanged) {
    TypePeriod("01032024", "31032024");
    auto writer = db::OpenConnection(erpDb->admin());
    std::vector<Opened> figures;
    ctbtest::WhenModal([&](QWidget*) {
        report_windows::TF_Preview* preview = report_windows::F_Preview;
        ASSERT_NE(preview, nullptr);
        preview->NumEdit1->setFocus(); // produces the report
        // A bank fee booked to an expense account after the report was issued.
        ctbtest::Put(*writer, "orbis_fin.movimento_bancario",
                     "sequencial_movimento_bancario, sequencial_conta_corrente, codigo_especie, "
                     "codigo_historico, data, valor, origem",
                     {91, 10, 2, 1, ctbtest::D(2024, 3, 16), 70.0, "M"});
        figures = OpenEveryFigureOf(*preview->ppViewer1, {"ppDBTextValor", "ppDBCalcValor"});
        writer->Execute("delete from orbis_fin.movimento_bancario where sequencial_movimento_bancario = 91",
                        {});
        QTest::keyClick(preview->NumEdit1, Qt::Key_Escape);
    });
    QTest::mouseClick(window->B_Visualiza, Qt::LeftButton);
    EXPECT_TRUE(errors.empty()) << errors.front();
    int changed = 0;
    for (const Opened& figure : figures) {
        SCOPED_TRACE((figure.element + " " + figure.title).toStdString());
        const QString note = "Os dados mudaram desde a emissão do relatório, que mostra " + figure.printed +
                             " para esta figura.";
        if (figure.total.endsWith("Total: " + figure.printed)) {
            EXPECT_EQ(figure.note, "");
        } else {
            EXPECT_EQ(figure.note, note);
            ++changed;
        }
    }
    // The fee's line and the list's total.
    EXPECT_EQ(changed, 2);
}

// "Comparar com": the window shows the comparison period as the dates are typed; a run prints the
// "Comparativo" block, whose comparison column is what a run of that period alone prints, each line
// beside its label; without a comparison the block is not there.
TEST_F(IncomeStatementWindow, AComparisonPrintsEachFigureOfBothPeriodsBesideItsLabel) {
    // Bank fees of fractions of a cent in either period (10,004 and 5,006): their lines print rounded, and
    // the variation printed beside them must be that of the printed figures.
    auto admin = db::OpenConnection(erpDb->admin());
    const std::string fee =
        "insert into orbis_fin.movimento_bancario (sequencial_movimento_bancario, "
        "sequencial_conta_corrente, codigo_especie, codigo_historico, data, valor, origem) "
        "values (:s, 10, 2, 1, :d, :v, 'M')";
    admin->Execute(fee, {db::Value(901), db::Value(db::EncodeDateTime(2024, 4, 10)), db::Value(10.004)});
    admin->Execute(fee, {db::Value(902), db::Value(db::EncodeDateTime(2024, 3, 12)), db::Value(5.006)});
    struct Remove {
        db::Connection& admin;
        ~Remove() {
            admin.Execute("delete from orbis_fin.movimento_bancario where sequencial_movimento_bancario in "
                          "(901, 902)",
                          {});
        }
    } remove{*admin};
    window->ChkBxQuebrarObjetoCusto->setChecked(true);
    TypePeriod("01042024", "30042024");
    EXPECT_EQ(window->Label_PeriodoComparacao->text(), "");
    window->CbxCompararCom->setCurrentIndex(1);
    EXPECT_EQ(window->CbxCompararCom->currentText(), "Período anterior");
    EXPECT_EQ(window->Label_PeriodoComparacao->text(), "02/03/2024 a 31/03/2024");
    window->CbxCompararCom->setCurrentIndex(2);
    EXPECT_EQ(window->Label_PeriodoComparacao->text(), "01/04/2023 a 30/04/2023");
    window->CbxCompararCom->setCurrentIndex(1);

    // Each period alone, as the report's statements give it.
    auto april = RunOf2024Alone(1, 4, 30, 4, true), march = RunOf2024Alone(2, 3, 31, 3, true);
    const db::ResultSet expected = ctb::income_statement::ComparisonRows(*april, *march);

    const QString text = RunToPdf();
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(text.contains("COMPARATIVO"));
    // Both periods over the block, and in the page header.
    EXPECT_TRUE(text.simplified().contains(
        "Período atual: 01/04/2024 a 30/04/2024 Período de comparação: 02/03/2024 a 31/03/2024"));
    EXPECT_TRUE(text.simplified().contains("01/04/2024 a 30/04/2024 Comparado com: 02/03/2024 a 31/03/2024"));
    auto money = [](const db::Value& v) {
        return v.IsNull() ? QString() : format::FormatFloat(u"##,#0.00", v.AsFloat());
    };
    ASSERT_GT(expected.rows.size(), 20u);
    int expenseLines = 0;
    for (const std::vector<db::Value>& row : expected.rows) {
        const QString label = QString::fromStdString(row[1].AsString());
        SCOPED_TRACE(label.toStdString());
        QStringList printed;
        for (int column = 2; column < 6; ++column)
            if (!row[column].IsNull())
                printed << money(row[column]);
        // The block's line of the label (the summary block above has lines of its own): the label, then
        // the columns after a gap.
        QString line;
        const QString block = text.mid(text.indexOf("COMPARATIVO"));
        for (const QString& candidate : block.split('\n'))
            if (line.isEmpty() &&
                (candidate.trimmed() == label || candidate.trimmed().startsWith(label + "  ")))
                line = candidate;
        ASSERT_FALSE(line.isEmpty());
        EXPECT_EQ(line.trimmed().mid(label.size()).simplified(), printed.join(" "));
        // As a reader checks the line: the printed current figure less the printed comparison figure is
        // the printed variation, to the cent.
        const QStringList numbers = line.trimmed().mid(label.size()).simplified().split(' ');
        if (numbers.size() >= 3) {
            auto cents = [](QString n) { return n.remove('.').remove(',').toLongLong(); };
            EXPECT_EQ(cents(numbers[0]) - cents(numbers[1]), cents(numbers[2])) << line.toStdString();
        }
        expenseLines += row[0].AsString() == "Despesas";
    }
    EXPECT_GT(expenseLines, 0);

    // The workbook: the comparison's figure, the variation and its share beside each summary figure, and
    // the expense lines of either period on a sheet of their own.
    const QString book = dir.filePath("comparativo.xlsx");
    ASSERT_TRUE(window->RunReport(TF_RDemonstrativoResultadoExercicio::Output::Workbook, book));
    const QVector<ctbtest::ReadSheet> sheets = ctbtest::ReadWorkbook(book);
    QStringList names;
    for (const ctbtest::ReadSheet& sheet : sheets)
        names << sheet.name;
    EXPECT_EQ(names,
              QStringList({"Resumo", "Estoque por família e grupo", "Despesas", "Comparativo de despesas"}));
    ASSERT_EQ(sheets.size(), 4);
    const ctbtest::ReadSheet& resumo = sheets[0];
    auto rowOf = [](const ctbtest::ReadSheet& sheet, const QString& label) {
        for (auto it = sheet.cells.begin(); it != sheet.cells.end(); ++it)
            if (it.key().startsWith('A') && it.value().value.toString() == label)
                return it.key().mid(1);
        return QString();
    };
    const QString netProfit = rowOf(resumo, "LUCRO LIQUIDO");
    ASSERT_FALSE(netProfit.isEmpty());
    const std::vector<db::Value>& expectedNet = expected.rows[21];
    ASSERT_EQ(expectedNet[1].AsString(), "Lucro Líquido");
    EXPECT_NEAR(resumo.cells["D" + netProfit].value.toDouble(), expectedNet[3].AsFloat(), 1e-9);
    EXPECT_NEAR(resumo.cells["E" + netProfit].value.toDouble(), expectedNet[4].AsFloat(), 1e-9);
    EXPECT_NEAR(resumo.cells["F" + netProfit].value.toDouble(), expectedNet[5].AsFloat(), 1e-9);
    // The share of revenue is compared nowhere in the PDF, nor in the workbook.
    const QString share = rowOf(resumo, "% sobre Faturamento");
    ASSERT_FALSE(share.isEmpty());
    for (const char* column : {"D", "E", "F"})
        EXPECT_FALSE(resumo.cells.contains(column + share)) << column;
    int sheetLines = 0;
    for (auto it = sheets[3].cells.begin(); it != sheets[3].cells.end(); ++it)
        sheetLines += it.key().startsWith('A') && it.value().value.toString().contains(" / ") &&
                      it.value().value.toString() != "Objeto de custo / Conta";
    EXPECT_EQ(sheetLines, expenseLines);

    // Without a comparison, nothing of it.
    window->CbxCompararCom->setCurrentIndex(0);
    EXPECT_EQ(window->Label_PeriodoComparacao->text(), "");
    const QString plain = RunToPdf();
    EXPECT_FALSE(plain.contains("COMPARATIVO"));
    EXPECT_FALSE(plain.contains("Comparado com"));
}

TEST_F(IncomeStatementWindow, EverySummaryFigureThatOpensListsRowsThatSumToIt) {
    TypePeriod("01032024", "31032024");
    QStringList summary = {"ppDBTextResultado1", "ppDBTextResultado2", "ppDBTextResultado3",
                           "ppDBTextTotalDespesas", "ppDBTextLucroLiquido"};
    for (int n = 1; n <= 20; ++n)
        summary << QString("ppDBTextResumo%1").arg(n);
    const std::vector<Opened> figures = OpenEveryFigureInThePreview(*window, summary);
    EXPECT_TRUE(errors.empty()) << errors.front();
    QStringList titles;
    for (const Opened& figure : figures)
        titles << figure.title;
    titles.sort();
    // Every figure of the block but the percentage, the results computed from others included.
    QStringList expected;
    for (const char* name : {"Receitas de Vendas",
                             "Devoluções",
                             "Estoque Inicial",
                             "Compras",
                             "Devoluções Compras",
                             "Estoque Final",
                             "CMV",
                             "Descontos Concedidos a Clientes",
                             "Juros Cobrados de Clientes",
                             "Abatimentos Concedidos",
                             "Abatimentos Acordo Comercial",
                             "Descontos Obtidos de Fornecedores",
                             "Juros Pagos a Fornecedores",
                             "Baixas de Títulos (Receber)",
                             "Baixas de Títulos (Pagar)",
                             "Receitas Diversas",
                             "Ajustes C/C",
                             "Receita Líquida",
                             "Lucro Bruto",
                             "Lucro Bruto Atualizado",
                             "Total das despesas",
                             "Lucro Líquido"})
        expected << QString("Detalhes: ") + name;
    expected.sort();
    EXPECT_EQ(titles.join(", ").toStdString(), expected.join(", ").toStdString());
    ExpectTotalsEqualFigures(figures);
}

TEST_F(IncomeStatementWindow, AClickOnAFigureAndEnterOpensItEscGoesBack) {
    TypePeriod("01032024", "31032024");
    QString title;
    bool previewStayed = false;
    ctbtest::WhenModal([&](QWidget*) {
        report_windows::TF_Preview* preview = report_windows::F_Preview;
        ASSERT_NE(preview, nullptr);
        report::ReportViewer& viewer = *preview->ppViewer1;
        preview->NumEdit1->setFocus(); // produces the report
        viewer.LastPage();
        const auto figure =
            FigureBeside(viewer.Pages(), viewer.PageCount(), "Descontos Concedidos a Clientes");
        ASSERT_TRUE(figure);
        ctbtest::WhenModal(
            [](QWidget* m) { return qobject_cast<report_windows::TF_DetalheFigura*>(m) != nullptr; },
            [&](QWidget* modal) {
                title = modal->windowTitle();
                QTest::keyClick(modal, Qt::Key_Escape);
            });
        ctbtest::ClickText(viewer, *figure, true);
        QTest::keyClick(const_cast<report::PageCanvas*>(&viewer.Canvas()), Qt::Key_Return);
        previewStayed = preview->isVisible() && viewer.AbsolutePageNo() == viewer.PageCount();
        QTest::keyClick(preview->NumEdit1, Qt::Key_Escape);
    });
    QTest::mouseClick(window->B_Visualiza, Qt::LeftButton);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(title, "Detalhes: Descontos Concedidos a Clientes");
    EXPECT_TRUE(previewStayed);
}
