#pragma once

#include <string>

// The title-click sort of the first-generation lookup: the statement text is split at its first "where"
// and first "order by" (lower-cased), its condition kept, and an ordering by the clicked column written
// after it, ascending, or descending when the text already orders ascending by that column.
namespace lookup {

// The rewritten statement for `text` (the lines joined, each followed by CR LF) and a click on `column`.
std::string OrdenaGridText(const std::string& text, const std::string& column);

} // namespace lookup
