#include "pdf_device.h"

#include "page_list.h"
#include "report.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPageSize>

#include <stdexcept>

#include "platform/files/replacement_file.h"

namespace report {

PdfDevice::PdfDevice(QString fileName, int resolution)
    : fileName_(std::move(fileName)), resolution_(resolution) {}

PdfDevice::PdfDevice(QIODevice* output, int resolution)
    : fileName_(QStringLiteral("(memória)")), output_(output), resolution_(resolution) {}

PdfDevice::~PdfDevice() {
    if (painter_ && painter_->isActive()) {
        painter_->end();
    }
}

void PdfDevice::BeginDocument(const DocumentInfo& info) {
    fonts_ = info.fonts;
    pages_ = 0;
    writer_ = output_ ? std::make_unique<QPdfWriter>(output_) : std::make_unique<QPdfWriter>(fileName_);
    writer_->setTitle(info.documentName);
    writer_->setCreator(QStringLiteral("ctb report engine"));
    writer_->setResolution(resolution_);
    writer_->setPageLayout(QPageLayout(QPageSize(info.pageSize, QPageSize::Point), QPageLayout::Portrait,
                                       QMarginsF(0, 0, 0, 0)));
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(writer_.get())) {
        throw std::runtime_error(
            files::WriteFailureMessage(fileName_.toStdString(), "o PDF não pôde ser criado"));
    }
    pagePainter_ = std::make_unique<PagePainter>(*painter_, *fonts_, resolution_ / 72.0);
}

void PdfDevice::AddPage(Page&& page) {
    if (pages_ > 0) {
        writer_->newPage();
    }
    ++pages_;
    pagePainter_->Paint(page);
}

void PdfDevice::EndDocument() {
    pagePainter_.reset();
    painter_->end();
    painter_.reset();
    writer_.reset();
}

int WritePdfFile(Report& report, const QString& path) {
    const QFileInfo target(path);
    // Only a regular file is replaced: never a folder, and never a device (the rename would replace the
    // device itself).
    if (target.exists() && !target.isFile())
        throw std::runtime_error(files::WriteFailureMessage(path.toStdString(), files::kNotAFile));
    // Made before the report is produced, so that a missing folder is told at once.
    files::ReplacementFile file(path.toStdString(), [&path](const std::string& reason) {
        return files::WriteFailureMessage(path.toStdString(), reason);
    });
    PageList pages;
    report.Print(pages);
    // The whole document is made in memory first; then every byte written is checked, which the PDF
    // writer does not do for a file.
    QBuffer document;
    document.open(QIODevice::WriteOnly);
    int pageCount = 0;
    {
        PdfDevice device(&document);
        pages.SendTo(device);
        pageCount = device.PageCount();
    }
    document.close();
    const QByteArray& bytes = document.data();
    file.Write(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    file.Commit();
    return pageCount;
}

} // namespace report
