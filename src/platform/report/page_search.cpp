#include "page_search.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <tuple>

namespace report {

namespace {

// The folded form of one character outside plain ASCII: its canonical decomposition without the
// combining marks, case-folded. Cached, since a report repeats the same few accented letters.
const QString& FoldedCharacter(QChar c) {
    // Not thread_local: a thread-local object with a destructor keeps the library loaded after the host
    // unloads it (until the thread ends), and the next load would then find the module not started.
    static std::mutex guard;
    static QHash<char16_t, QString> cache;
    std::lock_guard lock(guard);
    auto it = cache.find(c.unicode());
    if (it == cache.end()) {
        QString folded;
        for (QChar part : QString(c).normalized(QString::NormalizationForm_KD))
            if (part.category() != QChar::Mark_NonSpacing && part.category() != QChar::Mark_Enclosing)
                folded += part;
        it = cache.insert(c.unicode(), folded.toCaseFolded());
    }
    return *it;
}

} // namespace

QString FoldForSearch(const QString& text, std::vector<int>* origins) {
    QString folded;
    folded.reserve(text.size());
    if (origins != nullptr) {
        origins->clear();
        origins->reserve(static_cast<std::size_t>(text.size()));
    }
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x80) {
            folded +=
                QChar(c.unicode() >= 'A' && c.unicode() <= 'Z' ? c.unicode() + ('a' - 'A') : c.unicode());
            if (origins != nullptr)
                origins->push_back(i);
            continue;
        }
        // Surrogate pairs and other characters without a single-character folding stay as they are.
        const QString& part = c.isSurrogate() ? QString(c) : FoldedCharacter(c);
        folded += part;
        if (origins != nullptr)
            origins->insert(origins->end(), static_cast<std::size_t>(part.size()), i);
    }
    return folded;
}

void PageTextIndex::Build() {
    built_ = true;
    for (int p = 0; p < pages_.Count(); ++p) {
        const Page& page = pages_.At(p);
        std::vector<std::pair<QPointF, int>> order;
        for (int i = 0; i < static_cast<int>(page.items.size()); ++i)
            if (const auto* text = std::get_if<TextItem>(&page.items[static_cast<std::size_t>(i)]))
                order.emplace_back(text->origin, i);
        // Bands are placed top to bottom, but a band's own texts come in the order they were laid out;
        // a reader goes by line (baselines within a tenth of a point count as one), then from the left.
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
            return std::make_tuple(std::lround(a.first.y() * 10), a.first.x()) <
                   std::make_tuple(std::lround(b.first.y() * 10), b.first.x());
        });
        for (const auto& [origin, i] : order) {
            Entry entry{p, i, {}, {}};
            entry.folded = FoldForSearch(std::get<TextItem>(page.items[static_cast<std::size_t>(i)]).text,
                                         &entry.origins);
            entries_.push_back(std::move(entry));
        }
    }
}

std::vector<TextHit> PageTextIndex::Find(const QString& query) {
    std::vector<TextHit> hits;
    const QString needle = FoldForSearch(query);
    if (needle.isEmpty())
        return hits;
    if (!built_)
        Build();
    for (const Entry& e : entries_) {
        for (qsizetype at = e.folded.indexOf(needle); at >= 0;
             at = e.folded.indexOf(needle, at + needle.size())) {
            // Back from folded characters to the printed ones: a ligature or a decomposed letter may fold
            // into more than one.
            const int from = e.origins[static_cast<std::size_t>(at)];
            const int to = e.origins[static_cast<std::size_t>(at + needle.size() - 1)] + 1;
            hits.push_back({e.page, e.item, from, to - from});
        }
    }
    return hits;
}

QRectF PageTextIndex::HitBox(const TextHit& hit) {
    const Page& page = pages_.At(hit.page);
    const auto& text = std::get<TextItem>(page.items.at(static_cast<std::size_t>(hit.item)));
    const FontSpec& font = pages_.Fonts().At(text.font);
    const double left = text.origin.x() + metrics_.Width(font, text.text.left(hit.from));
    const double width = metrics_.Width(font, text.text.mid(hit.from, hit.length));
    const double ascent = metrics_.Ascent(font);
    return {left, text.origin.y() - ascent, width, metrics_.LineSpacing(font)};
}

int PageTextIndex::DrillItemAt(int page, QPointF point) {
    const Page& shown = pages_.At(page);
    for (int i = 0; i < static_cast<int>(shown.items.size()); ++i) {
        const auto* text = std::get_if<TextItem>(&shown.items[static_cast<std::size_t>(i)]);
        if (text == nullptr || text->drill < 0)
            continue;
        // A little margin around the text: figures are small and a reader points at them roughly.
        if (HitBox({page, i, 0, static_cast<int>(text->text.size())})
                .adjusted(-1.5, -1, 1.5, 1)
                .contains(point))
            return i;
    }
    return -1;
}

int PageTextIndex::DrillAt(int page, QPointF point) {
    const int item = DrillItemAt(page, point);
    return item < 0 ? -1 : std::get<TextItem>(pages_.At(page).items[static_cast<std::size_t>(item)]).drill;
}

} // namespace report
