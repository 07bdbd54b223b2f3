#pragma once

#include <QTabWidget>

class QListView;
class QTreeWidget;

namespace report {
class PageThumbnails;
class ReportViewer;
} // namespace report

namespace report_windows {

// The preview's side panel: a thumbnail of every page and an outline of the report's parts (a node per
// page for a report whose layout names none). Choosing a
// page in either shows it in the viewer; a page change by any other means selects it here.
class PreviewSidePanel : public QTabWidget {
    Q_OBJECT
public:
    PreviewSidePanel(QWidget* parent, report::ReportViewer* viewer);
    ~PreviewSidePanel() override;

    // Whether the user last left the panel shown: the next preview opens the same way.
    static bool ShownLastTime();
    // Shows or hides the panel and remembers the choice.
    void ShowPanel(bool shown);

    QListView* LV_Miniaturas;
    QTreeWidget* TV_Indice;
    report::PageThumbnails& Thumbnails() { return *thumbnails_; }

private:
    void Reload();
    void FollowViewer(int pageNumber);
    void GoTo(int pageNumber);

    report::ReportViewer* viewer_;
    report::PageThumbnails* thumbnails_;
    bool following_ = false;
};

} // namespace report_windows
