#pragma once

#include <QPainter>
#include <QPdfWriter>
#include <memory>

#include "device.h"
#include "page_painter.h"

namespace report {

// Writes a PDF file page by page as the production finishes them; nothing of a page is kept after it
// is written. Fonts are embedded as subsets, so the text can be extracted.
class PdfDevice : public Device {
public:
    explicit PdfDevice(QString fileName, int resolution = 1200);
    // Writes into an open device (a buffer, say) instead of a file; the device stays the caller's.
    explicit PdfDevice(QIODevice* output, int resolution = 1200);
    ~PdfDevice() override;

    void BeginDocument(const DocumentInfo& info) override;
    void AddPage(Page&& page) override;
    void EndDocument() override;

    int PageCount() const { return pages_; }

private:
    QString fileName_;
    QIODevice* output_ = nullptr;
    int resolution_;
    std::shared_ptr<const FontTable> fonts_;
    std::unique_ptr<QPdfWriter> writer_;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<PagePainter> pagePainter_;
    int pages_ = 0;
};

class Report;

// Produces the whole report and writes it as a PDF file at `path`. The file is written beside the target
// and takes its place only when complete, so a failure leaves an earlier file as it was; a file replaced
// keeps its permissions, and a symbolic link stays and leads to the new file. Returns the number of
// pages. Throws std::runtime_error (files::WriteError for a full disk or a missing folder).
int WritePdfFile(Report& report, const QString& path);

} // namespace report
