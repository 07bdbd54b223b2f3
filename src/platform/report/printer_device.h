#pragma once

#include <QPainter>
#include <QPrinter>
#include <memory>

#include "device.h"
#include "page_painter.h"

class QWidget;

namespace report {

class Report;

// Prints on a QPrinter (which may itself write a PDF file), page by page.
class PrinterDevice : public Device {
public:
    explicit PrinterDevice(QPrinter& printer) : printer_(printer) {}
    // A production that failed before its end aborts the print job: no partial report reaches the
    // printer (or the file it writes).
    ~PrinterDevice() override;

    void BeginDocument(const DocumentInfo& info) override;
    void AddPage(Page&& page) override;
    void EndDocument() override;

private:
    QPrinter& printer_;
    std::shared_ptr<const FontTable> fonts_;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<PagePainter> pagePainter_;
    int pages_ = 0;
};

// Sets paper, orientation, document name and printer from the report's settings.
void ConfigurePrinter(QPrinter& printer, const Report& report);

// Asks for the printer in the print dialog (when the report wants one) and prints there; printing to a
// file offers "Report.pdf" in the user's documents folder. Returns false when the user cancelled.
bool PrintWithDialog(Report& report, QWidget* parent);
// The file the print dialog offers when printing to a file.
QString DefaultPrintFile();

} // namespace report
