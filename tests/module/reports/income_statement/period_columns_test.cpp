// The statement laid out month by month or quarter by quarter, over the demo data: every figure of every
// column of the block, on the pages and in the workbook, is the figure a run of that month or quarter
// alone prints, and "Total" that of a run of the whole period; the block split over page widths carries
// the row titles on each and cuts no column; a period of too many columns is refused before anything is
// written.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "erp/demo.h"
#include "erp_session.h"
#include "module/reports/income_statement/queries/figure_catalogue.h"
#include "module/reports/income_statement/queries/income_statement_chain.h"
#include "module/reports/income_statement/queries/main_results.h"
#include "module/reports/income_statement/queries/period_rows.h"
#include "module/reports/income_statement/queries/sub_periods.h"
#include "module/reports/income_statement/unattended_income_statement.h"
#include "platform/db/database.h"
#include "platform/format/float_format.h"
#include "test_database.h"
#include "workbook_reader.h"

namespace {

namespace ii = ctb::income_statement;

QString PdfText(const QString& file) {
    QProcess p;
    p.start("pdftotext", {"-layout", file, "-"});
    p.waitForFinished(-1);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString Printed(std::optional<double> value) {
    return value ? format::FormatFloat(u"##,#0.00", *value) : QString();
}

QDate QDateOf(db::DateTime t) {
    const db::DateTimeParts d = db::DecodeDateTime(t);
    return QDate(d.year, d.month, d.day);
}

// What a run of one period prints in the block's rows: each row's title and value, and its share of the
// period's net revenue.
struct ColumnFigures {
    std::map<QString, std::optional<double>> values, shares;
};

ColumnFigures FiguresOfARunOf(const ii::RunParameters& p) {
    ii::IncomeStatementQueries q;
    q.Run(p);
    ColumnFigures figures;
    const std::optional<double> revenue = ii::SummaryFigureOf(q, "RECEITA_LIQUIDA");
    for (const ii::Figure& f : ii::Figures())
        if (f.views & ii::kPeriodColumns) {
            const QString name = QString::fromUtf8(f.name);
            figures.values[name] = ii::SummaryFigureOf(q, f.field);
            if (std::string(f.field) != "PERC_SOBRE_FATURAMENTO")
                figures.shares[name] = ii::ShareOfNetRevenue(figures.values[name], revenue);
        }
    db::Query& lines = q.Qr_DespesaContabil;
    if (lines.Active())
        for (lines.First(); !lines.Eof(); lines.Next()) {
            const QString name =
                QString::fromStdString(lines.FieldByName("DESCRICAO_OBJETO_CUSTO").AsString() + " / " +
                                       lines.FieldByName("CONTA_CONTABIL").AsString());
            const db::Field saldo = lines.FieldByName("SALDO");
            figures.values[name] = saldo.IsNull() ? std::nullopt : std::optional<double>(saldo.AsFloat());
            figures.shares[name] = ii::ShareOfNetRevenue(figures.values[name], revenue);
        }
    return figures;
}

// A line of text cut where two or more blanks stand, each piece with the column it ends at: the block's
// figures and their titles are aligned on their right edges.
struct Piece {
    QString text;
    qsizetype end;
};
std::vector<Piece> PiecesOf(const QString& line) {
    std::vector<Piece> pieces;
    static const QRegularExpression piece("\\S+(?: \\S+)*");
    for (auto it = piece.globalMatch(line); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        pieces.push_back({m.captured(), m.capturedEnd()});
    }
    return pieces;
}

// The block's pages as printed: for each page width, its column titles in order, and what each row
// title shows under each of them ("AV %" titles named after the column they follow).
struct BlockPage {
    std::vector<QString> titles;
    std::map<QString, std::map<QString, QString>> cells; // row title → column title → text
    std::set<QString> rows;
};

// A page width runs over as many pages as its rows need, each under the block's heading (which names
// the width) and the columns' titles.
std::vector<BlockPage> BlockPagesOf(const QString& pages, const std::vector<QString>& columnTitles) {
    std::vector<BlockPage> block;
    QString width;
    for (const QString& page : pages.split('\f')) {
        const qsizetype heading = page.indexOf("DEMONSTRATIVO POR PERÍODO");
        if (heading < 0)
            continue;
        const QString headingLine = page.mid(heading).section('\n', 0, 0).trimmed();
        if (block.empty() || headingLine != width)
            block.emplace_back();
        width = headingLine;
        BlockPage& printed = block.back();
        std::vector<QString> titlesOfThisPage;
        std::vector<Piece> header;
        for (const QString& line : page.split('\n')) {
            const std::vector<Piece> pieces = PiecesOf(line);
            if (pieces.empty())
                continue;
            if (header.empty()) {
                // The titles' line: every piece a column's title or a share's.
                bool titles = true;
                for (const Piece& p : pieces)
                    titles =
                        titles && (p.text == "AV %" || std::find(columnTitles.begin(), columnTitles.end(),
                                                                 p.text) != columnTitles.end());
                if (titles) {
                    header = pieces;
                    QString last;
                    for (Piece& p : header) {
                        if (p.text == "AV %") {
                            p.text = "AV % " + last;
                        } else {
                            last = p.text;
                            titlesOfThisPage.push_back(p.text);
                        }
                    }
                }
                continue;
            }
            printed.rows.insert(pieces[0].text);
            for (std::size_t i = 1; i < pieces.size(); ++i) {
                const Piece* nearest = nullptr;
                for (const Piece& h : header)
                    if (!nearest || std::abs(h.end - pieces[i].end) < std::abs(nearest->end - pieces[i].end))
                        nearest = &h;
                if (nearest && std::abs(nearest->end - pieces[i].end) <= 3)
                    printed.cells[pieces[0].text][nearest->text] = pieces[i].text;
            }
        }
        // Every page of a width repeats its titles.
        if (printed.titles.empty())
            printed.titles = titlesOfThisPage;
        EXPECT_EQ(titlesOfThisPage, printed.titles) << "a page of " << width.toStdString();
    }
    return block;
}

// The title a page prints for a row: the row's own, or as much of it as the column holds.
std::optional<QString> PrintedRow(const QString& row, const BlockPage& page) {
    if (page.rows.count(row))
        return row;
    std::optional<QString> printed;
    for (const QString& candidate : page.rows)
        if (candidate.size() >= 12 && row.startsWith(candidate) &&
            (!printed || candidate.size() > printed->size()))
            printed = candidate;
    return printed;
}

class PeriodColumns : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The demo loads the session's data itself.
        erpDb = std::make_unique<ctbtest::TestDatabase>(ctbtest::EngineUnderTest(), false);
        auto admin = db::OpenConnection(erpDb->admin());
        erp::LoadDemo(*admin, erpDb->erpUser().name, "demo");
    }
    static void TearDownTestSuite() { erpDb.reset(); }

    void SetUp() override {
        session =
            std::make_unique<host::ErpSession>(host::HostSettings{erpDb->user(), erpDb->rolePassword()});
        session->SetCurrentCompany(1);
        database = std::make_unique<db::Database>("Data_Base");
        database->AttachHandle(session->handle());
    }
    void TearDown() override {
        database.reset();
        session.reset();
    }

    report_windows::UnattendedRequest Request(const ii::RunParameters& p, ii::ColumnBreakdown columns,
                                              bool vertical, const QString& file) {
        report_windows::UnattendedRequest request;
        request.codigoEmpresa = p.codigoEmpresa;
        request.dataInicial = QDateOf(p.dataInicial);
        request.dataFinal = QDateOf(p.dataFinal);
        request.listarObjetoCusto = p.listarObjetoCusto;
        request.columns = columns;
        request.vertical = vertical;
        request.file = dir.filePath(file);
        return request;
    }

    static std::unique_ptr<ctbtest::TestDatabase> erpDb;
    std::unique_ptr<host::ErpSession> session;
    std::unique_ptr<db::Database> database;
    QTemporaryDir dir;
};

std::unique_ptr<ctbtest::TestDatabase> PeriodColumns::erpDb;

TEST_F(PeriodColumns, EveryColumnPrintsWhatARunOfItsMonthOrQuarterPrints) {
    const struct Case {
        ii::RunParameters period;
        ii::ColumnBreakdown columns;
        bool vertical;
        std::size_t pageWidths;
    } cases[] = {
        // Twelve months and the total: two page widths, four with the shares.
        {{1, db::EncodeDateTime(2024, 1, 1), db::EncodeDateTime(2024, 12, 31), true},
         ii::ColumnBreakdown::Monthly,
         false,
         2},
        {{1, db::EncodeDateTime(2024, 1, 1), db::EncodeDateTime(2024, 12, 31), true},
         ii::ColumnBreakdown::Monthly,
         true,
         4},
        // March, the second quarter, July and August: the first and last quarters cut.
        {{1, db::EncodeDateTime(2024, 3, 1), db::EncodeDateTime(2024, 8, 31), false},
         ii::ColumnBreakdown::Quarterly,
         true,
         1},
    };
    for (const Case& c : cases) {
        const std::vector<ii::SubPeriod> subPeriods =
            ii::SubPeriodsOf({c.period.dataInicial, c.period.dataFinal}, c.columns);
        SCOPED_TRACE(subPeriods.front().title + (c.vertical ? " with shares" : ""));
        std::vector<QString> titles;
        std::vector<ColumnFigures> expected;
        for (const ii::SubPeriod& sub : subPeriods) {
            titles.push_back(QString::fromStdString(sub.title));
            ii::RunParameters p = c.period;
            p.dataInicial = sub.period.first;
            p.dataFinal = sub.period.last;
            expected.push_back(FiguresOfARunOf(p));
        }
        titles.push_back("Total");
        expected.push_back(FiguresOfARunOf(c.period));
        ASSERT_TRUE(
            report_windows::WriteIncomeStatement(Request(c.period, c.columns, c.vertical, "dre.pdf")));
        ASSERT_TRUE(
            report_windows::WriteIncomeStatement(Request(c.period, c.columns, c.vertical, "dre.xlsx")));

        // The pages: each page width lists every row title, the columns in order over the widths, each
        // once, and under each column the figure (and share) of its own run, blank where that run has
        // none.
        const std::vector<BlockPage> block = BlockPagesOf(PdfText(dir.filePath("dre.pdf")), titles);
        ASSERT_EQ(block.size(), c.pageWidths);
        std::vector<QString> printedTitles;
        for (const BlockPage& page : block) {
            printedTitles.insert(printedTitles.end(), page.titles.begin(), page.titles.end());
            for (std::size_t column = 0; column < titles.size(); ++column)
                for (const auto& [row, value] : expected[column].values)
                    EXPECT_TRUE(PrintedRow(row, page)) << row.toStdString() << " missing on a page";
        }
        EXPECT_EQ(printedTitles, titles) << "every column once, in order";
        for (const BlockPage& page : block)
            for (const QString& title : page.titles) {
                const std::size_t column = std::find(titles.begin(), titles.end(), title) - titles.begin();
                for (const auto& [row, value] : expected[column].values) {
                    SCOPED_TRACE(title.toStdString() + " / " + row.toStdString());
                    const auto cells = page.cells.find(PrintedRow(row, page).value_or(row));
                    if (cells == page.cells.end())
                        continue;
                    auto shown = [&](const QString& under) {
                        const auto cell = cells->second.find(under);
                        return cell == cells->second.end() ? QString() : cell->second;
                    };
                    EXPECT_EQ(shown(title).toStdString(), Printed(value).toStdString());
                    if (c.vertical && expected[column].shares.count(row)) {
                        EXPECT_EQ(shown("AV % " + title).toStdString(),
                                  Printed(expected[column].shares.at(row)).toStdString());
                    }
                }
            }

        // The workbook's sheet: the same rows and columns, numbers where the pages print them.
        const QVector<ctbtest::ReadSheet> book = ctbtest::ReadWorkbook(dir.filePath("dre.xlsx"));
        const ctbtest::ReadSheet* sheet = nullptr;
        for (const ctbtest::ReadSheet& s : book)
            if (s.name == "Por período")
                sheet = &s;
        ASSERT_TRUE(sheet);
        std::map<QString, int> rowOf;
        int titleRow = 0;
        for (auto it = sheet->cells.begin(); it != sheet->cells.end(); ++it)
            if (it.key().startsWith('A') && it.key().mid(1).toInt() > 0) {
                rowOf[it.value().value.toString()] = it.key().mid(1).toInt();
                if (it.value().value.toString() == "Demonstrativo por período")
                    titleRow = it.key().mid(1).toInt();
            }
        ASSERT_GT(titleRow, 0);
        const int step = c.vertical ? 2 : 1;
        auto cellAt = [&](int column, int row) -> std::optional<double> {
            const QString name = QString(QChar('A' + column)) + QString::number(row);
            const QString wide = column >= 26 ? QString(QChar('A' + column / 26 - 1)) +
                                                    QChar('A' + column % 26) + QString::number(row)
                                              : name;
            if (!sheet->cells.contains(wide))
                return std::nullopt;
            return sheet->cells[wide].value.toDouble();
        };
        for (std::size_t column = 0; column < titles.size(); ++column) {
            const int at = 1 + static_cast<int>(column) * step;
            const QString name = at >= 26 ? QString(QChar('A' + at / 26 - 1)) + QChar('A' + at % 26)
                                          : QString(QChar('A' + at));
            EXPECT_TRUE(
                sheet->cells[name + QString::number(titleRow)].value.toString().startsWith(titles[column]));
            for (const auto& [row, value] : expected[column].values) {
                SCOPED_TRACE(titles[column].toStdString() + " / " + row.toStdString() + " in the workbook");
                ASSERT_TRUE(rowOf.count(row));
                EXPECT_EQ(Printed(cellAt(at, rowOf[row])).toStdString(), Printed(value).toStdString());
                if (c.vertical && expected[column].shares.count(row)) {
                    EXPECT_EQ(Printed(cellAt(at + 1, rowOf[row])).toStdString(),
                              Printed(expected[column].shares.at(row)).toStdString());
                }
            }
        }
    }
}

TEST_F(PeriodColumns, APeriodOfMoreThanTwentyFourColumnsIsRefusedBeforeAnythingIsWritten) {
    const ii::RunParameters longPeriod{1, db::EncodeDateTime(2022, 1, 1), db::EncodeDateTime(2024, 1, 31),
                                       false};
    const report_windows::UnattendedRequest request =
        Request(longPeriod, ii::ColumnBreakdown::Monthly, false, "long.pdf");
    try {
        report_windows::WriteIncomeStatement(request);
        ADD_FAILURE() << "a period of 25 months was laid out by month";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "O período tem 25 meses e o demonstrativo por período mostra no máximo 24 "
                               "colunas. Escolha colunas \"Trimestral\" ou um período de até 24 meses.");
    }
    EXPECT_FALSE(QFile::exists(request.file));
    // The same period by quarter is nine columns.
    EXPECT_TRUE(report_windows::WriteIncomeStatement(
        Request(longPeriod, ii::ColumnBreakdown::Quarterly, false, "quarters.pdf")));
}

} // namespace
