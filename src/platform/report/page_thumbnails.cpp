/*
 * Serves the page list to a view as framed thumbnails, rendering one when its decoration is first
 * requested and keeping it in drawn_. That vector also fixes the number of rows, so Reload must
 * follow every change of the page list: until then the rows and pictures are those of the former
 * pages.
 */
#include "page_thumbnails.h"

#include <QPainter>
#include <algorithm>

namespace report {

PageThumbnails::PageThumbnails(const PageList& pages, int width, QObject* parent)
    : QAbstractListModel(parent), pages_(pages), width_(width) {
    Reload();
}

void PageThumbnails::Reload() {
    beginResetModel();
    drawn_.assign(static_cast<std::size_t>(pages_.Count()), QImage());
    endResetModel();
}

int PageThumbnails::DrawnCount() const {
    return static_cast<int>(
        std::count_if(drawn_.begin(), drawn_.end(), [](const QImage& i) { return !i.isNull(); }));
}

QSize PageThumbnails::PictureSize() const {
    if (pages_.Count() == 0)
        return {width_, width_};
    const QSizeF page = pages_.At(0).size;
    // Height follows the first page's proportions, cut to whole pixels: width 100 and a page of
    // 600 by 800 give 100 by 133. The lower bound of 1 avoids dividing by zero.
    return {width_, static_cast<int>(width_ * page.height() / std::max(1.0, page.width()))};
}

int PageThumbnails::rowCount(const QModelIndex& parent) const {
    // A list has no levels below its rows, so a valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(drawn_.size());
}

QVariant PageThumbnails::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(drawn_.size()))
        return {};
    const auto row = static_cast<std::size_t>(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return QString::number(index.row() + 1);
    case Qt::ToolTipRole:
        return tr("Página %1").arg(index.row() + 1);
    case Qt::DecorationRole:
        if (drawn_[row].isNull()) {
            const Page& page = pages_.At(index.row());
            QImage picture = pages_.Render(index.row(), width_ / std::max(1.0, page.size.width()));
            // A thin frame, so a white page stands out from the white list.
            QPainter frame(&picture);
            frame.setPen(Qt::darkGray);
            // drawRect reaches one pixel past the rectangle's width and height; without the shrink
            // the right and bottom edges would fall outside the picture.
            frame.drawRect(picture.rect().adjusted(0, 0, -1, -1));
            // The painter must let go of the picture before it is moved away.
            frame.end();
            drawn_[row] = std::move(picture);
        }
        return drawn_[row];
    case Qt::TextAlignmentRole:
        return Qt::AlignHCenter;
    default:
        return {};
    }
}

} // namespace report
