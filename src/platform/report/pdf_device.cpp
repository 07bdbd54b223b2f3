#include "pdf_device.h"

#include <QPageSize>
#include <stdexcept>

namespace report {

PdfDevice::PdfDevice(QString fileName, int resolution)
    : fileName_(std::move(fileName)), resolution_(resolution) {}

PdfDevice::~PdfDevice() {
    if (painter_ && painter_->isActive()) {
        painter_->end();
    }
}

void PdfDevice::BeginDocument(const DocumentInfo& info) {
    fonts_ = info.fonts;
    pages_ = 0;
    writer_ = std::make_unique<QPdfWriter>(fileName_);
    writer_->setTitle(info.documentName);
    writer_->setCreator(QStringLiteral("ctb report engine"));
    writer_->setResolution(resolution_);
    writer_->setPageLayout(QPageLayout(QPageSize(info.pageSize, QPageSize::Point), QPageLayout::Portrait,
                                       QMarginsF(0, 0, 0, 0)));
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(writer_.get())) {
        throw std::runtime_error("Cannot write the PDF file " + fileName_.toStdString());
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

} // namespace report
