#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QRgb>
#include <QSizeF>
#include <QString>
#include <memory>
#include <variant>
#include <vector>

#include "report_font.h"

namespace report {

// Device-independent page content, in points from the page's top left corner. Text is placed by its
// baseline origin, measured once at layout, so every device draws it at the same place.
struct TextItem {
    QPointF origin;
    QString text;
    int font = 0; // index into the production's font table
    QRgb color = 0xff000000;
    // Non-zero: the text prints only when it differs from the last one of the same key on the same page
    // (an empty text prints nothing but counts as the last one).
    int repeatKey = 0;
    // For a text the layout marks as one a reader may open: its index in the production's drill table.
    int drill = -1;
};

struct LineItem {
    QPointF from;
    QPointF to;
    double weight = 1;
    QRgb color = 0xff000000;
    Qt::PenStyle style = Qt::SolidLine;
};

struct RectItem {
    QRectF rect;
    bool filled = true;
    QRgb fill = 0xffffffff;
    double outline = 0; // pen width in points; 0 draws no outline
    QRgb outlineColor = 0xff000000;
};

struct ImageItem {
    QRectF rect;
    std::shared_ptr<const QImage> image;
};

using PageItem = std::variant<TextItem, LineItem, RectItem, ImageItem>;

struct Page {
    int number = 0;
    QSizeF size; // points
    std::vector<PageItem> items;
    // The outline's entries that begin on this page, in the order they print.
    std::vector<QString> outline;
};

// The fonts a production used; items refer to them by index so pages stay small.
class FontTable {
public:
    int IndexOf(const FontSpec& spec);
    const FontSpec& At(int index) const { return fonts_.at(static_cast<std::size_t>(index)); }
    int Count() const { return static_cast<int>(fonts_.size()); }

private:
    std::vector<FontSpec> fonts_;
};

// Where a printed value came from: the element that printed it, the field it read and the rows of its
// pipeline (one row for a field, the rows summed for a total; -1 when the element reads no row).
struct DrillPoint {
    QString element;
    QString field;
    int firstRow = -1; // 0-based
    int lastRow = -1;
};

// The drill points of a production; text items refer to them by index.
class DrillTable {
public:
    int Add(DrillPoint point) {
        points_.push_back(std::move(point));
        return static_cast<int>(points_.size()) - 1;
    }
    const DrillPoint& At(int index) const { return points_.at(static_cast<std::size_t>(index)); }
    int Count() const { return static_cast<int>(points_.size()); }

private:
    std::vector<DrillPoint> points_;
};

// Moves items by an offset (used when a laid-out band is put on a page).
void Translate(PageItem& item, QPointF offset);

} // namespace report
