/*
 * Gives fonts stable indexes, since the table only appends and equal specs share an entry, and
 * moves page items of every kind by an offset.
 */
#include "page.h"

namespace report {

int FontTable::IndexOf(const FontSpec& spec) {
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
        if (fonts_[i] == spec) {
            return static_cast<int>(i);
        }
    }
    fonts_.push_back(spec);
    return static_cast<int>(fonts_.size() - 1);
}

void Translate(PageItem& item, QPointF offset) {
    std::visit(
        [&](auto& i) {
            using T = std::decay_t<decltype(i)>;
            if constexpr (std::is_same_v<T, TextItem>) {
                i.origin += offset;
            } else if constexpr (std::is_same_v<T, LineItem>) {
                i.from += offset;
                i.to += offset;
            } else {
                // Rectangles and images both land here, so a new item type needs a rect or its own
                // branch.
                i.rect.translate(offset);
            }
        },
        item);
}

} // namespace report
