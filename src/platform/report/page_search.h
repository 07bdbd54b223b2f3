#pragma once

#include <QRectF>
#include <QString>
#include <vector>

#include "page_list.h"
#include "text_metrics.h"

namespace report {

// Where a searched text was found: characters [from, from + length) of a text item of a page.
struct TextHit {
    int page = 0; // index into the page list
    int item = 0; // index into the page's items
    int from = 0;
    int length = 0;
};

// Text folded the way a Brazilian user searches: without regard to case or accents ("Ação" finds
// "acao", "AÇÃO" and "ação"). `origins`, when given, receives for each folded character the index of
// the character of `text` it came from.
QString FoldForSearch(const QString& text, std::vector<int>* origins = nullptr);

// Searches the printed texts of a production. The pages' texts are folded once, on the first search, so
// that typing into a find field over a long report stays instant; the page list must outlive the index
// and stay unchanged while it is used.
class PageTextIndex {
public:
    explicit PageTextIndex(const PageList& pages) : pages_(pages) {}

    // Every occurrence of `query` in reading order: page by page, top to bottom, left to right. An empty
    // query finds nothing.
    std::vector<TextHit> Find(const QString& query);

    // The box, in points on its page, that the hit's characters cover.
    QRectF HitBox(const TextHit& hit);
    // The index of the drillable text printed at `point` (points on the page), or -1.
    int DrillAt(int page, QPointF point);
    // The same, as the index of the text item on the page, or -1.
    int DrillItemAt(int page, QPointF point);

private:
    struct Entry {
        int page;
        int item;
        QString folded;
        std::vector<int> origins;
    };
    void Build();

    const PageList& pages_;
    bool built_ = false;
    std::vector<Entry> entries_;
    TextMetrics metrics_;
};

} // namespace report
