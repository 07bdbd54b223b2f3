#pragma once

#include <QScrollArea>

#include <memory>
#include <optional>
#include <vector>

#include "page_list.h"
#include "page_search.h"

namespace report {

class PageCanvas;
class Report;

// Shows a report's pages one at a time in a scroll area. The report is produced into the viewer's own
// page list (the screen device) by PrintToScreen; paging, zoom and scrolling work on that list.
class ReportViewer : public QScrollArea {
    Q_OBJECT
public:
    enum class ZoomSetting { PageWidth, WholePage, Percentage };

    explicit ReportViewer(QWidget* parent = nullptr);
    ~ReportViewer() override;

    // Not owned.
    void SetReport(Report* report) { report_ = report; }
    Report* GetReport() const { return report_; }

    // Produces the report into the viewer and shows its first page.
    void PrintToScreen();
    // Prints the report through the print dialog (which may write a PDF file instead).
    bool PrintToPrinter();

    void FirstPage();
    void PriorPage();
    void NextPage();
    void LastPage();
    // Clipped to the pages there are.
    void GotoPage(int pageNumber);
    int AbsolutePageNo() const { return page_; }
    int PageCount() const { return pages_.Count(); }
    const PageList& Pages() const { return pages_; }

    ZoomSetting Zoom() const { return zoom_; }
    void SetZoomSetting(ZoomSetting setting);
    // Also switches the zoom setting to a percentage. 100 % shows the page at its real size.
    void SetZoomPercentage(int percent);
    int ZoomPercentage() const { return percent_; }
    // Pixels per point of the page as shown now.
    double Scale() const { return scale_; }

    // The vertical bar's line increment, and the position that shows the bottom of the page
    // (the bar's range less the visible height).
    int LineStep() const;
    int PageBottom() const;

    QString StatusText() const { return status_; }

    // Text search over the produced pages (case and accents disregarded). FindText marks every
    // occurrence on the shown page without moving; FindNext and FindPrevious go to the next or previous
    // occurrence across pages, from the shown page when none is current yet, wrapping at the ends.
    // Producing the report again forgets the search.
    int FindText(const QString& text);
    bool FindNext();
    bool FindPrevious();
    void ClearFind() { FindText(QString()); }
    int HitCount() const { return static_cast<int>(hits_.size()); }
    int CurrentHit() const { return currentHit_; } // 0-based, -1 for none
    const PageCanvas& Canvas() const { return *canvas_; }
    // Where the value printed at `position` (pixels of the shown page) came from, if it is drillable.
    std::optional<DrillPoint> DrillAt(QPoint position);
    // The drillable text a click chose for the keyboard (Enter opens it), if any.
    std::optional<DrillPoint> ChosenFigure() const;

    void SetDeadSpace(int pixels);
    void SetBackgroundColor(QColor color);

signals:
    void pageChanged(int pageNumber);
    // The report was produced (again) into the viewer: the page list is new.
    void pagesProduced();
    // A double click on a text the layout marks as one a reader may open.
    void drillRequested(const report::DrillPoint& point);
    void statusChanged(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowPage(int pageNumber, bool force = false);
    void Refresh();
    double ScaleFor(const Page& page) const;
    void SetStatus(const QString& text);
    bool GoToHit(int index);
    PageTextIndex& TextIndex();
    void ChooseFigureAt(QPoint position);
    void ForgetChosenFigure();
    void FrameChosenFigure();
    void MarkHits();

    Report* report_ = nullptr;
    PageList pages_;
    PageCanvas* canvas_;
    int page_ = 0;
    ZoomSetting zoom_ = ZoomSetting::PageWidth;
    int percent_ = 100;
    double scale_ = 1;
    QString status_;
    std::unique_ptr<PageTextIndex> textIndex_;
    std::vector<TextHit> hits_;
    int currentHit_ = -1;
    // The chosen figure: its index in the drill table and its text item on the shown page.
    int chosenDrill_ = -1;
    int chosenItem_ = -1;
};

} // namespace report
