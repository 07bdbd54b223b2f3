/*
 * Prints the sample expense report to a real PDF and checks what pdftotext and pdffonts read back
 * from it. PdfPages writes the file and returns its text page by page; Lines and IndexOf turn that
 * text into line positions, so the layout is tested by which line follows which. The font test
 * needs only the file and reads it with pdffonts.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "report_test_support.h"

using namespace report;
using namespace report_test;

namespace {

// The lines of a pdftotext page with their runs of spaces collapsed.
QStringList Lines(const QString& page) {
    QStringList lines;
    for (QString line : page.split(u'\n')) {
        line = line.simplified();
        if (!line.isEmpty()) {
            lines << line;
        }
    }
    return lines;
}

// Takes the first line that contains the text, so the text must be specific: "Account 1.4" stops
// at row 4, "Account 1.40" at row 40. Gives -1 when no line matches.
int IndexOf(const QStringList& lines, const QString& text) {
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].contains(text)) {
            return i;
        }
    }
    return -1;
}

} // namespace

TEST(ReportPdf, HeadingsRepeatAndSumsAndTotalStandWhereTheyBelong) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // 40 rows of 5 mm per object: the second object starts at the foot of page 1 and runs on.
    ExpenseReport sample = MakeExpenseReport(3, 40);
    const auto pages = PdfPages(*sample.report, dir.filePath("expenses.pdf"));
    ASSERT_GE(pages.size(), 3u);

    const QStringList first = Lines(pages[0]);
    EXPECT_EQ(first.first(), "Expense list");
    EXPECT_EQ(IndexOf(first, "Cost object OBJ1"), 1);
    // Rows 1 to 40 of object 1 add up to 40 * 1000 + 820 + 40 * 0.25 = 40830.
    const int subtotal1 = IndexOf(first, "40.830,00");
    ASSERT_GT(subtotal1, 0);
    EXPECT_EQ(subtotal1, IndexOf(first, "Account 1.40") + 1);
    EXPECT_TRUE(first.last().contains("Emissão: 05/03/2024 14:07 Página: 1"));

    const QStringList second = Lines(pages[1]);
    EXPECT_EQ(second[0], "Expense list");
    EXPECT_EQ(second[1], "Cost object OBJ2") << "the heading of the running group repeats";
    EXPECT_TRUE(second[2].startsWith("Account 2.")) << second[2].toStdString();
    EXPECT_TRUE(second.last().contains("Página: 2"));

    // Each sum stands right under the last line of its object.
    const QString all = pages[0] + pages[1] + pages[2] + (pages.size() > 3 ? pages[3] : QString());
    const QStringList lines = Lines(all);
    EXPECT_EQ(IndexOf(lines, "80.830,00"), IndexOf(lines, "Account 2.40 2.040,25") + 1);
    EXPECT_EQ(IndexOf(lines, "120.830,00"), IndexOf(lines, "Account 3.40 3.040,25") + 1);
    const int total = IndexOf(lines, "TOTAL");
    ASSERT_GT(total, 0);
    // 40830 + 80830 + 120830 = 242490. The anchors make sure label and sum share one line with
    // nothing else on it.
    EXPECT_TRUE(lines[total].contains(QRegularExpression("^TOTAL 242\\.490,00$")))
        << lines[total].toStdString();
    EXPECT_GT(total, IndexOf(lines, "120.830,00"));
}

TEST(ReportPdf, FontsAreEmbedded) {
    QTemporaryDir dir;
    ExpenseReport sample = MakeExpenseReport(1, 3);
    const QString file = dir.filePath("fonts.pdf");
    // Called for the file it writes; the returned text is not needed here.
    PdfPages(*sample.report, file);
    QProcess fonts;
    fonts.start("pdffonts", {file});
    fonts.waitForFinished(60000);
    const QStringList rows = QString::fromUtf8(fonts.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_GT(rows.size(), 2);
    // pdffonts prints a title row and a row of dashes first, so the fonts start at index 2.
    for (int i = 2; i < rows.size(); ++i) {
        const QStringList columns = rows[i].simplified().split(' ');
        EXPECT_TRUE(columns.contains("yes")) << rows[i].toStdString();
        EXPECT_TRUE(rows[i].contains("Liberation")) << rows[i].toStdString();
    }
}
