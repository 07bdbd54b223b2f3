#pragma once

#include <QAbstractListModel>
#include <QImage>
#include <vector>

#include "page_list.h"

namespace report {

// The pages of a production as small pictures for a list view: row n is page n + 1, captioned with its
// number. A page is drawn the first time the view asks for it, which is when it scrolls into view, so a
// thousand-page report opens its thumbnails as fast as a one-page one.
class PageThumbnails : public QAbstractListModel {
    Q_OBJECT
public:
    PageThumbnails(const PageList& pages, int width, QObject* parent = nullptr);

    // The page list changed (a new production): forgets every picture.
    void Reload();
    // Pictures drawn so far.
    int DrawnCount() const;
    QSize PictureSize() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const PageList& pages_;
    int width_;
    mutable std::vector<QImage> drawn_;
};

} // namespace report
