#include "preview_side_panel.h"

#include <QHeaderView>

#include <QListView>
#include <QTreeWidget>
#include <algorithm>

#include "platform/report/page_thumbnails.h"
#include "platform/report/report_viewer.h"
#include "platform/ui/exception_routing.h"

namespace report_windows {

namespace {

constexpr int kThumbnailWidth = 120;
constexpr int kWidestPanel = 360;
constexpr int kPageRole = Qt::UserRole + 1;

// Kept for the module's life: a user who works with the panel open finds it open in the next preview.
bool sidePanelShown = false;

} // namespace

PreviewSidePanel::PreviewSidePanel(QWidget* parent, report::ReportViewer* viewer)
    : QTabWidget(parent), viewer_(viewer),
      thumbnails_(new report::PageThumbnails(viewer->Pages(), kThumbnailWidth, this)) {
    setObjectName("SidePanel");
    setFixedWidth(kThumbnailWidth + 60);
    setDocumentMode(true);

    LV_Miniaturas = new QListView(this);
    LV_Miniaturas->setObjectName("LV_Miniaturas");
    LV_Miniaturas->setViewMode(QListView::IconMode);
    LV_Miniaturas->setFlow(QListView::TopToBottom);
    LV_Miniaturas->setWrapping(false);
    LV_Miniaturas->setMovement(QListView::Static);
    LV_Miniaturas->setResizeMode(QListView::Adjust);
    // Every page is the same size: the view measures one item and asks only for the pictures it shows.
    LV_Miniaturas->setUniformItemSizes(true);
    LV_Miniaturas->setSpacing(6);
    LV_Miniaturas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LV_Miniaturas->setModel(thumbnails_);
    addTab(LV_Miniaturas, QStringLiteral("Miniaturas"));

    TV_Indice = new QTreeWidget(this);
    TV_Indice->setObjectName("TV_Indice");
    TV_Indice->setHeaderHidden(true);
    TV_Indice->setEditTriggers(QAbstractItemView::NoEditTriggers);
    addTab(TV_Indice, QStringLiteral("Índice"));

    connect(viewer_, &report::ReportViewer::pagesProduced, this, ui::Guarded(this, [this] { Reload(); }));
    connect(viewer_, &report::ReportViewer::pageChanged, this,
            [this](int page) { ui::RunGuarded(this, [&] { FollowViewer(page); }); });
    connect(LV_Miniaturas->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                ui::RunGuarded(this, [&] {
                    if (current.isValid())
                        GoTo(current.row() + 1);
                });
            });
    connect(TV_Indice, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        ui::RunGuarded(this, [&] {
            if (current != nullptr && current->data(0, kPageRole).isValid())
                GoTo(current->data(0, kPageRole).toInt());
        });
    });
    Reload();
    setVisible(sidePanelShown);
}

PreviewSidePanel::~PreviewSidePanel() = default;

bool PreviewSidePanel::ShownLastTime() {
    return sidePanelShown;
}

void PreviewSidePanel::ShowPanel(bool shown) {
    sidePanelShown = shown;
    setVisible(shown);
    if (shown)
        FollowViewer(viewer_->AbsolutePageNo());
}

void PreviewSidePanel::Reload() {
    following_ = true;
    thumbnails_->Reload();
    TV_Indice->clear();
    const int count = viewer_->PageCount();
    if (count > 0) {
        // The document name is the print job's (the printer's queue shows it), not a text for the reader.
        auto* root = new QTreeWidgetItem(TV_Indice, {QStringLiteral("Relatório")});
        QList<QTreeWidgetItem*> entries;
        auto entry = [&](const QString& caption, int page) {
            auto* node = new QTreeWidgetItem({caption});
            node->setData(0, kPageRole, page);
            entries.append(node);
        };
        // The report's parts where its layout names them, at the page each begins on; a node per page
        // where it names none.
        for (int page = 1; page <= count; ++page)
            for (const QString& caption : viewer_->Pages().At(page - 1).outline)
                entry(QStringLiteral("%1 (pág. %2)").arg(caption).arg(page), page);
        if (entries.isEmpty())
            for (int page = 1; page <= count; ++page)
                entry(QStringLiteral("Página %1").arg(page), page);
        root->addChildren(entries);
        root->setExpanded(true);
        // As wide as the outline's entries need, within reason: a part's name is cut only when long.
        int widest = 0;
        for (const QTreeWidgetItem* node : entries)
            widest = std::max(widest, TV_Indice->fontMetrics().horizontalAdvance(node->text(0)));
        setFixedWidth(
            std::clamp(widest + 2 * TV_Indice->indentation() + 32, kThumbnailWidth + 60, kWidestPanel));
    }
    following_ = false;
}

void PreviewSidePanel::FollowViewer(int pageNumber) {
    if (following_ || pageNumber < 1 || isHidden())
        return;
    following_ = true;
    const QModelIndex thumbnail = thumbnails_->index(pageNumber - 1);
    LV_Miniaturas->setCurrentIndex(thumbnail);
    LV_Miniaturas->scrollTo(thumbnail);
    // The last entry that begins on the page or before it: the part the page belongs to.
    if (QTreeWidgetItem* root = TV_Indice->topLevelItem(0)) {
        QTreeWidgetItem* current = nullptr;
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->data(0, kPageRole).toInt() <= pageNumber)
                current = root->child(i);
        if (current) {
            TV_Indice->setCurrentItem(current);
            TV_Indice->scrollToItem(current);
        }
    }
    following_ = false;
}

void PreviewSidePanel::GoTo(int pageNumber) {
    if (following_)
        return;
    viewer_->GotoPage(pageNumber);
}

} // namespace report_windows
