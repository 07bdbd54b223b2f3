#pragma once

#include <functional>
#include <string>
#include <vector>

#include "export.h"

namespace db {

// Named parameters of a statement: ":name" or ":1" outside string literals, quoted identifiers,
// comments and "::" casts. Names are folded to lower case; `names` lists each distinct name once, in
// order of first appearance.
struct CTBDB_EXPORT ParsedStatement {
    std::vector<std::string> names;
    // Rewrites the statement, replacing each occurrence by placeholder(index of its name, 0-based).
    std::string Rewrite(const std::function<std::string(std::size_t)>& placeholder) const;

    struct Piece {
        std::string text;   // literal SQL before the parameter
        long nameIndex = -1; // -1 for the final tail
    };
    std::vector<Piece> pieces;
};

CTBDB_EXPORT ParsedStatement ParseStatement(const std::string& sql);
CTBDB_EXPORT std::string ToLowerAscii(std::string text);
CTBDB_EXPORT bool EqualsNoCase(const std::string& a, const std::string& b);

} // namespace db
