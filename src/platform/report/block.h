#pragma once

#include <vector>

#include "page.h"

namespace report {

// A laid-out band (or a part of one): items relative to its top left corner, and the height it takes.
struct Block {
    double height = 0;
    std::vector<PageItem> items;
    // An outline entry that points to the page where the block lands (empty: none).
    QString outline;
};

} // namespace report
