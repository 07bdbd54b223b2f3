/*
 * Prints a report by producing it whole into a PageList and then replaying that list through a
 * PrinterDevice onto the QPrinter. ConfigurePrinter applies the report's settings first, and the
 * dialog may then change them; PDF output to a named file leaves this path for WritePdfFile. An
 * active painter in the destructor is the sign that EndDocument was never reached.
 */
#include "printer_device.h"

#include <QDir>
#include <QLineEdit>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <stdexcept>

#include "page_list.h"
#include "pdf_device.h"
#include "report.h"

namespace report {

PrinterDevice::~PrinterDevice() {
    if (painter_ && painter_->isActive()) {
        pagePainter_.reset();
        // Abort comes before end, since ending the painter first would complete the job with the
        // pages drawn so far.
        printer_.abort();
        painter_->end();
    }
}

void PrinterDevice::BeginDocument(const DocumentInfo& info) {
    fonts_ = info.fonts;
    pages_ = 0;
    printer_.setFullPage(true);
    // A name already set on the printer, as ConfigurePrinter does, wins over the document's.
    if (printer_.docName().isEmpty()) {
        printer_.setDocName(info.documentName);
    }
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(&printer_)) {
        throw std::runtime_error("Cannot start printing on " + printer_.printerName().toStdString());
    }
    // At 600 dpi one point becomes 600 / 72, about 8.33, device pixels.
    pagePainter_ = std::make_unique<PagePainter>(*painter_, *fonts_, printer_.resolution() / 72.0);
}

void PrinterDevice::AddPage(Page&& page) {
    // Starting the painter already opened the first page, so three pages need only two calls of
    // newPage.
    if (pages_ > 0) {
        printer_.newPage();
    }
    ++pages_;
    pagePainter_->Paint(page);
}

void PrinterDevice::EndDocument() {
    pagePainter_.reset();
    painter_->end();
    painter_.reset();
}

void ConfigurePrinter(QPrinter& printer, const Report& report) {
    const ReportSettings& s = report.Settings();
    // An empty name, "Default" in any letter case or a printer not installed here leaves the
    // printer as it was.
    if (!s.printerName.isEmpty() && s.printerName.compare(u"Default", Qt::CaseInsensitive) != 0 &&
        QPrinterInfo::availablePrinterNames().contains(s.printerName)) {
        printer.setPrinterName(s.printerName);
    }
    QSizeF portrait = PaperSizeInPoints(s);
    // QPageLayout applies the orientation itself, so a landscape size is first turned upright: 842
    // by 595 goes in as 595 by 842 and is turned once, not twice.
    if (s.orientation == QPageLayout::Landscape) {
        portrait.transpose();
    }
    printer.setPageLayout(QPageLayout(QPageSize(portrait, QPageSize::Point), s.orientation, QMarginsF()));
    printer.setFullPage(true);
    printer.setDocName(s.documentName);
    if (!s.fileName.isEmpty()) {
        printer.setOutputFileName(QString());
    }
}

QString DefaultPrintFile() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return QDir(folder).filePath("Report.pdf");
}

bool PrintWithDialog(Report& report, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    ConfigurePrinter(printer, report);
    if (report.Settings().showPrintDialog) {
        QPrintDialog dialog(&printer, parent);
        if (!report.Settings().allowPrintToFile) {
            // The name field is found by its object name inside the dialog; a dialog without such
            // a child just gets no suggestion.
            dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
        } else if (auto* file = dialog.findChild<QLineEdit*>("filename")) {
            file->setText(DefaultPrintFile());
        }
        if (dialog.exec() != QDialog::Accepted) {
            return false;
        }
    }
    // Printing to a file writes it as every report file is written: beside the target, checked, and
    // renamed over it only when complete. The printer's own PDF output would leave a truncated file on a
    // full disk and report success.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        WritePdfFile(report, printer.outputFileName());
        return true;
    }
    // The whole report is produced before the print job starts: a failure half-way sends nothing.
    PageList pages;
    report.Print(pages);
    PrinterDevice device(printer);
    pages.SendTo(device);
    return true;
}

} // namespace report
