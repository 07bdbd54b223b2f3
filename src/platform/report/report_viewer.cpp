/*
 * Shows a produced report page by page, with zoom, text search and a choice of drillable texts.
 * PrintToScreen fills pages_; paging then goes through ShowPage, and changes of zoom or window
 * size through Refresh, which renders the page at a new scale_ and measures the search marks and
 * the chosen frame again. Page positions are in points and canvas positions in pixels, with scale_
 * converting between them. The text index, the hits and the chosen figure refer to pages_ by
 * index, so they are dropped before it is filled again.
 */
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
    // The canvas keeps its own size, so a page larger than the viewport scrolls instead of being
    // squeezed.
    setWidgetResizable(false);
    verticalScrollBar()->setSingleStep(kLineStep);
    connect(canvas_, &PageCanvas::pageClicked, this, [this](QPoint position) { ChooseFigureAt(position); });
    connect(canvas_, &PageCanvas::enterPressed, this, [this] {
        if (const std::optional<DrillPoint> point = ChosenFigure())
            emit drillRequested(*point);
    });
    connect(canvas_, &PageCanvas::pageDoubleClicked, this, [this](QPoint position) {
        if (const std::optional<DrillPoint> point = DrillAt(position))
            emit drillRequested(*point);
    });
    horizontalScrollBar()->setSingleStep(kLineStep);
    SetBackgroundColor(palette().color(QPalette::Mid));
}

ReportViewer::~ReportViewer() = default;

void ReportViewer::PrintToScreen() {
    if (report_ == nullptr) {
        return;
    }
    SetStatus(tr("Gerando páginas..."));
    hits_.clear();
    currentHit_ = -1;
    ForgetChosenFigure();
    textIndex_.reset();
    report_->Print(pages_);
    // Zero means that no page is shown. It stays so when the report produced none, since ShowPage
    // then returns at once.
    page_ = 0;
    emit pagesProduced();
    ShowPage(1, true);
}

PageTextIndex& ReportViewer::TextIndex() {
    // Built at first use, so a report that is only paged through never pays for it.
    if (!textIndex_)
        textIndex_ = std::make_unique<PageTextIndex>(pages_);
    return *textIndex_;
}

std::optional<DrillPoint> ReportViewer::DrillAt(QPoint position) {
    if (page_ < 1 || page_ > PageCount() || scale_ <= 0)
        return std::nullopt;
    // Clicks arrive in pixels: at 2 pixels per point, (200, 100) looks up the point (100, 50).
    const int drill = TextIndex().DrillAt(page_ - 1, QPointF(position) / scale_);
    if (drill < 0)
        return std::nullopt;
    return pages_.Drills().At(drill);
}

void ReportViewer::ChooseFigureAt(QPoint position) {
    // Cleared first, so a click away from drillable text removes the old choice.
    ForgetChosenFigure();
    if (page_ < 1 || page_ > PageCount() || scale_ <= 0)
        return;
    const int item = TextIndex().DrillItemAt(page_ - 1, QPointF(position) / scale_);
    if (item < 0)
        return;
    const auto& text = std::get<TextItem>(pages_.At(page_ - 1).items[static_cast<std::size_t>(item)]);
    chosenItem_ = item;
    chosenDrill_ = text.drill;
    FrameChosenFigure();
}

// The frame follows the zoom: it is measured again whenever the page is drawn again.
void ReportViewer::FrameChosenFigure() {
    if (chosenItem_ < 0)
        return;
    const auto& text = std::get<TextItem>(pages_.At(page_ - 1).items[static_cast<std::size_t>(chosenItem_)]);
    // A hit from character 0 over the full length gives the box of the whole text.
    const QRectF box = TextIndex().HitBox({page_ - 1, chosenItem_, 0, static_cast<int>(text.text.size())});
    canvas_->SetFocusBox(QRectF(box.topLeft() * scale_, box.size() * scale_).toAlignedRect());
}

void ReportViewer::ForgetChosenFigure() {
    chosenDrill_ = chosenItem_ = -1;
    canvas_->SetFocusBox({});
}

std::optional<DrillPoint> ReportViewer::ChosenFigure() const {
    if (chosenDrill_ < 0)
        return std::nullopt;
    return pages_.Drills().At(chosenDrill_);
}

int ReportViewer::FindText(const QString& text) {
    hits_ = TextIndex().Find(text);
    currentHit_ = -1;
    MarkHits();
    return HitCount();
}

bool ReportViewer::FindNext() {
    if (hits_.empty())
        return false;
    // The remainder wraps at the end: with 3 hits, index 2 leads to 0.
    if (currentHit_ >= 0)
        return GoToHit((currentHit_ + 1) % HitCount());
    // This relies on hits in page order: the first one on or after the shown page is the nearest,
    // and with none there the search wraps to hit 0.
    const auto first =
        std::find_if(hits_.begin(), hits_.end(), [&](const TextHit& h) { return h.page >= page_ - 1; });
    return GoToHit(first == hits_.end() ? 0 : static_cast<int>(first - hits_.begin()));
}

bool ReportViewer::FindPrevious() {
    if (hits_.empty())
        return false;
    // Adding the count keeps the dividend from going negative: with 3 hits, index 0 gives (0 + 3 -
    // 1) % 3 = 2.
    if (currentHit_ >= 0)
        return GoToHit((currentHit_ + HitCount() - 1) % HitCount());
    const auto last =
        std::find_if(hits_.rbegin(), hits_.rend(), [&](const TextHit& h) { return h.page <= page_ - 1; });
    // Turns the reverse position into an index: with 5 hits and a match one step before the last,
    // rend() - last is 4, which gives index 3.
    return GoToHit(last == hits_.rend() ? HitCount() - 1 : static_cast<int>(hits_.rend() - last) - 1);
}

bool ReportViewer::GoToHit(int index) {
    // Set before the page is drawn, because MarkHits reads it to tell the current mark from the
    // others.
    currentHit_ = index;
    const TextHit& hit = hits_[static_cast<std::size_t>(index)];
    // ShowPage marks the hits through Refresh but ignores a page already shown, hence the direct
    // call in that case.
    if (hit.page + 1 != page_)
        ShowPage(hit.page + 1);
    else
        MarkHits();
    // Bring the occurrence into view, with some of its surroundings.
    const QRectF box = textIndex_->HitBox(hit);
    const QPoint centre = canvas_->PageOrigin() + QPointF(box.center() * scale_).toPoint();
    ensureVisible(centre.x(), centre.y(), std::max(50, viewport()->width() / 4),
                  std::max(50, viewport()->height() / 4));
    return true;
}

// The marks of the shown page; its boxes are measured when the page is shown, so a long report's
// occurrences cost nothing until their page comes up.
void ReportViewer::MarkHits() {
    std::vector<QRect> boxes;
    // A position among this page's boxes, not in hits_: if only the last of three hits is on the
    // page and it is current, this is 0.
    int current = -1;
    for (int i = 0; i < HitCount(); ++i) {
        const TextHit& hit = hits_[static_cast<std::size_t>(i)];
        if (hit.page != page_ - 1)
            continue;
        if (i == currentHit_)
            current = static_cast<int>(boxes.size());
        // The index exists whenever there are hits: FindText builds it, and PrintToScreen drops
        // both together.
        const QRectF box = textIndex_->HitBox(hit);
        boxes.push_back(QRectF(box.topLeft() * scale_, box.size() * scale_).toAlignedRect());
    }
    canvas_->SetHighlights(std::move(boxes), current);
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
    // At least 1 keeps scale_ above zero, as click positions are divided by it.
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
    // Where the canvas does not cover the viewport, the viewport itself shows, so it takes the
    // same colour.
    QPalette p = viewport()->palette();
    p.setColor(QPalette::Window, color);
    viewport()->setPalette(p);
    viewport()->setAutoFillBackground(true);
}

double ReportViewer::ScaleFor(const Page& page) const {
    const double dead = 2.0 * canvas_->DeadSpace();
    // This is the size without scroll bars, less room for the vertical one, so the fitted width is
    // the same whether or not a bar is showing.
    const QSize area = maximumViewportSize() - QSize(verticalScrollBar()->sizeHint().width(), 0);
    // The floor of one pixel keeps the scale positive when the window is narrower than the dead
    // space on both sides.
    const double byWidth = std::max(1.0, area.width() - dead) / page.size.width();
    switch (zoom_) {
    case ZoomSetting::PageWidth:
        return byWidth;
    case ZoomSetting::WholePage:
        return std::min(byWidth, std::max(1.0, maximumViewportSize().height() - dead) / page.size.height());
    case ZoomSetting::Percentage:
        // Pages are measured in points, 72 to the inch: at 96 dpi, 100 % gives about 1.33 pixels
        // per point.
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
        // Works the percentage back from the fitted scale, rounded to the nearest: a scale of 1 at
        // 96 dpi reads as 75.
        percent_ = static_cast<int>(scale_ * 72.0 / logicalDpiX() * 100.0 + 0.5);
    }
    canvas_->SetImage(pages_.Render(page_ - 1, scale_));
    MarkHits();
    FrameChosenFigure();
}

void ReportViewer::ShowPage(int pageNumber, bool force) {
    // The clamp below needs an upper bound of at least 1, so an empty list has to leave here.
    if (PageCount() == 0) {
        return;
    }
    pageNumber = std::clamp(pageNumber, 1, PageCount());
    if (pageNumber == page_ && !force) {
        return;
    }
    page_ = pageNumber;
    // The chosen item is an index into the page being left, so it must go before Refresh frames it
    // on the new one.
    ForgetChosenFigure();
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
    // The fitted zooms depend on the window size; a fixed percentage does not.
    if (zoom_ != ZoomSetting::Percentage) {
        Refresh();
    }
}

} // namespace report
