// Every output of a compared run with its chart lists each figure of the statement's catalogue once, in
// the views the catalogue names, under the catalogue's label and with one value: the pages (summary
// block, comparison block, chart), the workbook ("Resumo" and its chart's cells) and the host's headline
// figures.

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <map>
#include <optional>
#include <string>

#include "fixture.h"
#include "module/reports/income_statement/queries/figure_catalogue.h"
#include "platform/format/float_format.h"
#include "test_database.h"
#include "workbook_reader.h"

namespace {

using ctb::income_statement::Figure;
using ctb::income_statement::Figures;

QString PdfText(const QString& file) {
    QProcess p;
    p.start("pdftotext", {"-layout", file, "-"});
    p.waitForFinished(-1);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString Printed(double value) {
    return format::FormatFloat(u"##,#0.00", value);
}

int Count(const QString& text, const QRegularExpression& pattern) {
    int n = 0;
    for (auto it = pattern.globalMatch(text); it.hasNext(); it.next())
        ++n;
    return n;
}

class FigureCatalogue : public ::testing::Test {
protected:
    void SetUp() override {
        auto admin = db::OpenConnection(erpDb.admin());
        ctbtest::LoadIncomeStatementFixture(*admin);
    }
    // The host's batch run of March 2024 against February, with the chart; its standard output.
    QString Run(const QString& file) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("CTB_SETTINGS");
        env.insert("CTB_SERVER", QString::fromStdString(erpDb.user().server));
        env.insert("CTB_DB_USER", QString::fromStdString(erpDb.user().userName));
        env.insert("CTB_DB_PASSWORD", QString::fromStdString(erpDb.user().password));
        env.insert("CTB_ROLE_PASSWORD", QString::fromStdString(erpDb.rolePassword()));
        env.insert("CTB_MODULE", CTB_MODULE_PATH);
        QProcess host;
        host.setProcessEnvironment(env);
        host.start(CTB_HOST_PATH, {"--batch", "--company", "1", "--from", "2024-03-01", "--to", "2024-03-31",
                                   "--compare", "previous", "--chart", "--report", file});
        host.waitForFinished(-1);
        EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();
        return QString::fromUtf8(host.readAllStandardOutput());
    }

    ctbtest::TestDatabase erpDb{ctbtest::EngineUnderTest()};
    QTemporaryDir dir;
};

TEST_F(FigureCatalogue, EveryOutputListsEachFigureOnceWithItsLabelAndValue) {
    const QString pdf = dir.filePath("dre.pdf"), xlsx = dir.filePath("dre.xlsx");
    const QString headline = Run(pdf);
    Run(xlsx);
    const QVector<ctbtest::ReadSheet> book = ctbtest::ReadWorkbook(xlsx);
    ASSERT_FALSE(book.isEmpty());
    ASSERT_EQ(book[0].name, "Resumo");
    const QMap<QString, ctbtest::ReadCell>& cells = book[0].cells;
    // The rows of the summary (those with a value column) and of the chart's cells, by their label.
    const int chartTitle = [&] {
        for (auto it = cells.begin(); it != cells.end(); ++it)
            if (it.key().startsWith('A') && it.value().value.toString() == "Principais resultados")
                return it.key().mid(1).toInt();
        return 0;
    }();
    ASSERT_GT(chartTitle, 0);
    auto rowsLabelled = [&](const QString& label, bool chartRows) {
        std::vector<int> rows;
        for (auto it = cells.begin(); it != cells.end(); ++it)
            if (it.key().startsWith('A') && it.value().value.toString() == label &&
                (it.key().mid(1).toInt() > chartTitle) == chartRows)
                rows.push_back(it.key().mid(1).toInt());
        return rows;
    };
    auto valueAt = [&](const QString& cell) -> std::optional<double> {
        if (!cells.contains(cell))
            return std::nullopt;
        return cells[cell].value.toDouble();
    };

    const QString pages = PdfText(pdf);
    // The comparison block's summary section: from its "Resultados" to its "Despesas".
    const QString comparisonBlock = pages.section("\n  Resultados\n", 1).section("\n  Despesas\n", 0, 0);
    ASSERT_FALSE(comparisonBlock.isEmpty());
    const QString outline = headline.section("gravado em", 1);
    QStringList headlineValues;
    for (const QString& line : outline.split('\n'))
        if (line.startsWith("  "))
            headlineValues << line.section(' ', -1);
    int headlineIndex = 0;
    for (const Figure& f : Figures()) {
        SCOPED_TRACE(f.field);
        const QString printed = QString::fromUtf8(f.printed).trimmed(), name = QString::fromUtf8(f.name);
        // The workbook's summary: once, under its printed label, and the value every other view shows.
        const std::vector<int> summaryRows = rowsLabelled(printed, false);
        ASSERT_EQ(summaryRows.size(), (f.views & ctb::income_statement::kSummaryBlock) ? 1u : 0u);
        const std::optional<double> value = valueAt(QString("C%1").arg(summaryRows[0]));
        const QString shown = value ? Printed(*value) : QString();
        // The pages' summary block: the label, its sign, the value.
        const QString sign = QRegularExpression::escape(QString::fromUtf8(f.sign));
        EXPECT_EQ(Count(pages, QRegularExpression(QRegularExpression::escape(printed) + "\\s+" +
                                                  (sign.isEmpty() ? "" : sign + "\\s+") +
                                                  QRegularExpression::escape(shown) + "(\\s|$)")),
                  1)
            << printed.toStdString() << " " << shown.toStdString();
        // The comparison block: a line of its own under the figure's name, starting with the same value.
        const int compared =
            Count(comparisonBlock, QRegularExpression("(^|\\n)\\s*" + QRegularExpression::escape(name) +
                                                      "\\s+" + QRegularExpression::escape(shown) + "\\s"));
        EXPECT_EQ(compared, (f.views & ctb::income_statement::kComparison) ? 1 : 0) << name.toStdString();
        // The chart's cells in the workbook, and its category on the chart's page.
        const std::vector<int> chartRows = rowsLabelled(name, true);
        ASSERT_EQ(chartRows.size(), (f.views & ctb::income_statement::kChart) ? 1u : 0u);
        if (!chartRows.empty()) {
            EXPECT_EQ(valueAt(QString("C%1").arg(chartRows[0])), value);
            EXPECT_TRUE(pages.section("Principais resultados", -1).contains(name));
        }
        // The host's headline figures, in the catalogue's order.
        if (f.views & ctb::income_statement::kHeadline) {
            ASSERT_LT(headlineIndex, headlineValues.size()) << headline.toStdString();
            EXPECT_EQ(headlineValues[headlineIndex++], value ? shown : Printed(0));
        }
    }
    EXPECT_EQ(headlineIndex, headlineValues.size()) << headline.toStdString();
}

} // namespace
