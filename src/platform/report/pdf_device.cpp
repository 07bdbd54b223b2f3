#include "pdf_device.h"

#include "page_list.h"
#include "report.h"

#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QTemporaryFile>

#include <filesystem>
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

int WritePdfFile(Report& report, const QString& path) {
    const QFileInfo target(path);
    if (target.isDir())
        throw std::runtime_error("Cannot write the PDF file " + path.toStdString() + ": it is a folder");
    PageList pages;
    report.Print(pages);
    QTemporaryFile temporary(target.absolutePath() + "/." + target.fileName() + ".XXXXXX");
    temporary.setAutoRemove(false);
    if (!temporary.open())
        throw std::runtime_error("Cannot write the PDF file " + path.toStdString() + ": " +
                                 temporary.errorString().toStdString());
    const QString written = temporary.fileName();
    temporary.close();
    try {
        PdfDevice device(written);
        pages.SendTo(device);
        if (QFileInfo(written).size() == 0)
            throw std::runtime_error("Cannot write the PDF file " + path.toStdString());
        QFile::setPermissions(written,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        std::error_code failed;
        std::filesystem::rename(written.toStdString(), path.toStdString(), failed);
        if (failed)
            throw std::runtime_error("Cannot write the PDF file " + path.toStdString() + ": " +
                                     failed.message());
        return device.PageCount();
    } catch (...) {
        QFile::remove(written);
        throw;
    }
}

} // namespace report
