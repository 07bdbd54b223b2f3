#include "report_viewer.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>

#include "page_canvas.h"
#include "printer_device.h"
#include "report.h"

namespace report {

namespace {
constexpr int kLineStep = 20;
}

ReportViewer::ReportViewer(QWidget* parent) : QScrollArea(parent), canvas_(new PageCanvas(this)) {
    setWidget(canvas_);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setWidgetResizable(false);
    verticalScrollBar()->setSingleStep(kLineStep);
    horizontalScrollBar()->setSingleStep(kLineStep);
    SetBackgroundColor(palette().color(QPalette::Mid));
}

ReportViewer::~ReportViewer() = default;

void ReportViewer::PrintToScreen() {
    if (report_ == nullptr) {
        return;
    }
    SetStatus(tr("Gerando páginas..."));
    report_->Print(pages_);
    page_ = 0;
    ShowPage(1, true);
}

bool ReportViewer::PrintToPrinter() {
    if (report_ == nullptr) {
        return false;
    }
    return PrintWithDialog(*report_, this);
}

void ReportViewer::FirstPage() {
    ShowPage(1);
}
void ReportViewer::PriorPage() {
    ShowPage(page_ - 1);
}
void ReportViewer::NextPage() {
    ShowPage(page_ + 1);
}
void ReportViewer::LastPage() {
    ShowPage(PageCount());
}
void ReportViewer::GotoPage(int pageNumber) {
    ShowPage(pageNumber);
}

void ReportViewer::SetZoomSetting(ZoomSetting setting) {
    zoom_ = setting;
    Refresh();
}

void ReportViewer::SetZoomPercentage(int percent) {
    percent_ = std::max(1, percent);
    zoom_ = ZoomSetting::Percentage;
    Refresh();
}

int ReportViewer::LineStep() const {
    return verticalScrollBar()->singleStep();
}

int ReportViewer::PageBottom() const {
    return verticalScrollBar()->maximum();
}

void ReportViewer::SetDeadSpace(int pixels) {
    canvas_->SetDeadSpace(pixels);
    Refresh();
}

void ReportViewer::SetBackgroundColor(QColor color) {
    canvas_->SetBackground(color);
    QPalette p = viewport()->palette();
    p.setColor(QPalette::Window, color);
    viewport()->setPalette(p);
    viewport()->setAutoFillBackground(true);
}

double ReportViewer::ScaleFor(const Page& page) const {
    const double dead = 2.0 * canvas_->DeadSpace();
    const QSize area = maximumViewportSize() - QSize(verticalScrollBar()->sizeHint().width(), 0);
    const double byWidth = std::max(1.0, area.width() - dead) / page.size.width();
    switch (zoom_) {
    case ZoomSetting::PageWidth:
        return byWidth;
    case ZoomSetting::WholePage:
        return std::min(byWidth, std::max(1.0, maximumViewportSize().height() - dead) / page.size.height());
    case ZoomSetting::Percentage:
        return percent_ / 100.0 * logicalDpiX() / 72.0;
    }
    return 1;
}

void ReportViewer::Refresh() {
    if (page_ < 1 || page_ > PageCount()) {
        return;
    }
    const Page& page = pages_.At(page_ - 1);
    scale_ = ScaleFor(page);
    if (zoom_ != ZoomSetting::Percentage) {
        percent_ = static_cast<int>(scale_ * 72.0 / logicalDpiX() * 100.0 + 0.5);
    }
    canvas_->SetImage(pages_.Render(page_ - 1, scale_));
}

void ReportViewer::ShowPage(int pageNumber, bool force) {
    if (PageCount() == 0) {
        return;
    }
    pageNumber = std::clamp(pageNumber, 1, PageCount());
    if (pageNumber == page_ && !force) {
        return;
    }
    page_ = pageNumber;
    Refresh();
    SetStatus(tr("Página %1 de %2").arg(page_).arg(PageCount()));
    emit pageChanged(page_);
}

void ReportViewer::SetStatus(const QString& text) {
    if (text != status_) {
        status_ = text;
        emit statusChanged(status_);
    }
}

void ReportViewer::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    if (zoom_ != ZoomSetting::Percentage) {
        Refresh();
    }
}

} // namespace report
