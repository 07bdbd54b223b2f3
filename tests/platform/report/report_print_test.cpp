/*
 * Drives the print dialog without a user and checks the file that printing leaves behind.
 * PrintWithDialog blocks in a modal dialog, so each test first queues the answer with
 * PrintToFileWhenAsked and then makes the call. One test lets the job finish, the other breaks it
 * off from a band hook.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <stdexcept>

#include "platform/report/band.h"
#include "platform/report/printer_device.h"
#include "report_test_support.h"

using namespace report;
using namespace report_test;

namespace {

// Answers the print dialog as a user printing to `file` would, remembering the file it offered.
void PrintToFileWhenAsked(const QString& file, QString* offered) {
    // The timer has to be set before the dialog opens: it fires in the dialog's own event loop,
    // while the caller is still blocked. `offered` is written then, so it must outlive the print
    // call.
    QTimer::singleShot(0, [file, offered] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* name = dialog->findChild<QLineEdit*>("filename");
        ASSERT_NE(name, nullptr);
        *offered = name->text();
        name->setText(file);
        dialog->accept();
    });
}

TEST(ReportPrint, DialogOffersReportPdfInTheDocumentsFolderAndPrintsThere) {
    QTemporaryDir dir;
    ExpenseReport sample = MakeExpenseReport(3, 40);
    sample.report->Settings().allowPrintToFile = true;
    const QString file = dir.filePath("printed.pdf");
    QString offered;
    PrintToFileWhenAsked(file, &offered);
    EXPECT_TRUE(PrintWithDialog(*sample.report, nullptr));
    EXPECT_EQ(QFileInfo(offered).fileName(), "Report.pdf");
    EXPECT_EQ(offered, DefaultPrintFile());
    // QFileInfo gives size 0 for a missing file too, so this covers both a missing and an empty
    // one.
    EXPECT_GT(QFileInfo(file).size(), 0);
}

// A production that fails on its second page sends nothing: no partial report reaches the printer.
TEST(ReportPrint, FailureWhileProducingSendsNoPartialJob) {
    QTemporaryDir dir;
    ExpenseReport sample = MakeExpenseReport(3, 40);
    sample.report->Settings().allowPrintToFile = true;
    int headers = 0;
    sample.report->PageHeader().beforePrint = [&headers](Band&) {
        // The header prints once per page, so this throws after page 1 is complete.
        if (++headers == 2)
            throw std::runtime_error("the database went away");
    };
    const QString file = dir.filePath("partial.pdf");
    QString offered;
    PrintToFileWhenAsked(file, &offered);
    EXPECT_THROW(PrintWithDialog(*sample.report, nullptr), std::runtime_error);
    EXPECT_EQ(headers, 2);
    EXPECT_FALSE(QFileInfo::exists(file));
}

} // namespace
