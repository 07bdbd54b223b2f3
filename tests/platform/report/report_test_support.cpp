/*
 * Builds the sample expense report and reads back what a report printed. Produce prints into a
 * PageList, whose texts TextsOf, FindText and CountText look up with their positions; PdfPages
 * prints to a file and goes through pdftotext instead. MakeExpenseReport lays out bands over the
 * rows of ExpenseRows, and its sizes, amounts and fixed clock determine the page breaks, sums and
 * dates the tests expect.
 */
#include "report_test_support.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/report/db_calc.h"
#include "platform/report/db_text.h"
#include "platform/report/label.h"
#include "platform/report/line.h"
#include "platform/report/pdf_device.h"
#include "platform/report/system_variable.h"

using namespace report;

namespace report_test {

// Keeps page order and, within a page, item order; items that are not text are dropped.
std::vector<PlacedText> TextsOf(const PageList& pages) {
    std::vector<PlacedText> texts;
    for (const Page& page : pages.Pages()) {
        for (const PageItem& item : page.items) {
            if (const auto* t = std::get_if<TextItem>(&item)) {
                texts.push_back({page.number, t->origin.x(), t->origin.y(), t->text});
            }
        }
    }
    return texts;
}

// Pages count from 1, which leaves 0 free to mean any page. The whole text must be equal, not just
// a part of it.
std::optional<PlacedText> FindText(const PageList& pages, const QString& text, int page) {
    for (const PlacedText& t : TextsOf(pages)) {
        if (t.text == text && (page == 0 || t.page == page)) {
            return t;
        }
    }
    return std::nullopt;
}

int CountText(const PageList& pages, const QString& text) {
    int n = 0;
    for (const PlacedText& t : TextsOf(pages)) {
        n += t.text == text ? 1 : 0;
    }
    return n;
}

PageList Produce(Report& report) {
    PageList pages;
    report.Print(pages);
    return pages;
}

std::vector<QString> PdfPages(Report& report, const QString& fileName) {
    // The device is still alive when pdftotext opens the file, so Print must have completed the
    // file by the time it returns.
    PdfDevice device(fileName);
    report.Print(device);
    QProcess process;
    // The final "-" sends the text to standard output; -layout keeps texts of the same height on
    // one line.
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), fileName, QStringLiteral("-")});
    process.waitForFinished(60000);
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    std::vector<QString> pages;
    for (const QString& page : text.split(u'\f')) {
        // pdftotext ends each page with a form feed, which leaves an empty piece after the last
        // one. A blank page is dropped as well, and if the tool gives no output the result is
        // empty, so check the size before indexing.
        if (!page.trimmed().isEmpty()) {
            pages.push_back(page);
        }
    }
    return pages;
}

// Rows of one object stand next to each other, as the group break needs. The amount tells object
// and row: object 2, row 40 gives 2040.25. Quarters are exact in binary, so the sums carry no
// rounding error.
std::unique_ptr<TablePipeline> ExpenseRows(int objects, int rowsPerObject) {
    auto rows = std::make_unique<TablePipeline>(QStringList{"OBJECT", "ACCOUNT", "AMOUNT"});
    for (int o = 1; o <= objects; ++o) {
        for (int r = 1; r <= rowsPerObject; ++r) {
            rows->AddRow({QStringLiteral("OBJ%1").arg(o), QStringLiteral("Account %1.%2").arg(o).arg(r),
                          1000.0 * o + r + 0.25});
        }
    }
    return rows;
}

ExpenseReport MakeExpenseReport(int objects, int rowsPerObject) {
    ExpenseReport sample{ExpenseRows(objects, rowsPerObject), std::make_unique<Report>()};
    Report& r = *sample.report;
    // The report gets a plain pointer; ExpenseReport owns the rows and declares them first, so
    // they are destroyed after the report.
    r.SetPipeline(sample.rows.get());
    r.Settings().units = Units::Millimetres;
    r.Settings().paperName = QStringLiteral("A4");
    // A4 is 297 mm high: less margins, page header (15) and page footer (6), 256 mm remain. With
    // 40 rows an object takes 6 + 200 + 6 = 212 mm, so the next one starts on the same page.
    r.Settings().margins = {10, 10, 10, 10};
    // A fixed time keeps the printed date the same on each run.
    r.SetClock([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); });

    FontSpec body{QStringLiteral("Arial"), 8};
    FontSpec bold = body;
    bold.bold = true;

    Band& header = r.PageHeader();
    header.SetHeight(15);
    auto& title = header.Add<Label>("Title", "Expense list");
    title.SetGeometry(0, 2, 100, 6);
    title.SetFont({QStringLiteral("Arial"), 14, true});

    Group& group = r.AddGroup("ByObject", "OBJECT");
    group.SetReprintHeaderOnNewPage(true);
    group.Header().SetHeight(6);
    auto& heading = group.Header().Add<Label>("Heading", "Cost object");
    heading.SetGeometry(0, 1, 30, 4);
    heading.SetFont(bold);
    auto& object = group.Header().Add<DBText>("HeadingObject", "OBJECT");
    object.SetGeometry(35, 1, 30, 4);
    object.SetFont(bold);

    Band& detail = r.Detail();
    detail.SetHeight(5);
    auto& account = detail.Add<DBText>("Account", "ACCOUNT");
    account.SetGeometry(5, 0.5, 80, 4);
    account.SetFont(body);
    auto& amount = detail.Add<DBText>("Amount", "AMOUNT");
    amount.SetGeometry(120, 0.5, 40, 4);
    amount.SetFont(body);
    amount.SetAlignment(Alignment::Right);
    // The pattern uses a comma for groups and a dot for decimals, but the output has them the
    // other way round: 2040.25 prints as 2.040,25.
    amount.SetDisplayFormat("##,#0.00");

    group.Footer().SetHeight(6);
    auto& rule = group.Footer().Add<Line>("SubtotalRule");
    rule.SetGeometry(120, 0, 40, 1);
    auto& subtotal = group.Footer().Add<DBCalc>("Subtotal", "AMOUNT");
    subtotal.SetGeometry(120, 1, 40, 4);
    subtotal.SetFont(bold);
    subtotal.SetAlignment(Alignment::Right);
    subtotal.SetDisplayFormat("##,#0.00");
    // Starts the sum again for each object. Total below has no reset group and so runs over the
    // whole list.
    subtotal.SetResetGroup(&group);

    Band& summary = r.Summary();
    summary.SetHeight(8);
    auto& totalLabel = summary.Add<Label>("TotalLabel", "TOTAL");
    totalLabel.SetGeometry(5, 2, 30, 4);
    totalLabel.SetFont(bold);
    auto& total = summary.Add<DBCalc>("Total", "AMOUNT");
    total.SetGeometry(120, 2, 40, 4);
    total.SetFont(bold);
    total.SetAlignment(Alignment::Right);
    total.SetDisplayFormat("##,#0.00");

    Band& footer = r.PageFooter();
    footer.SetHeight(6);
    footer.Add<Label>("Issued", "Emissão:").SetGeometry(100, 1, 15, 4);
    auto& when = footer.Add<SystemVariable>("PrintedAt", SystemVariable::Kind::PrintDateTime);
    when.SetGeometry(116, 1, 30, 4);
    // "mm" is the month and "nn" the minutes; the seconds of the clock are left out.
    when.SetDisplayFormat("dd/mm/yyyy hh:nn");
    footer.Add<Label>("PageCaption", "Página:").SetGeometry(160, 1, 15, 4);
    auto& page = footer.Add<SystemVariable>("PageNumber", SystemVariable::Kind::PageNumber);
    page.SetGeometry(176, 1, 10, 4);
    return sample;
}

} // namespace report_test
