// Any statement text: the scanner finds each named parameter once, in order, and rewriting with the
// names put back gives a text that scans to the same names.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "platform/db/sql_tokenizer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string sql(reinterpret_cast<const char*>(data), size);
    const db::ParsedStatement parsed = db::ParseStatement(sql);
    std::set<std::string> distinct(parsed.names.begin(), parsed.names.end());
    if (distinct.size() != parsed.names.size())
        __builtin_trap();
    for (const auto& piece : parsed.pieces)
        if (piece.nameIndex >= static_cast<long>(parsed.names.size()))
            __builtin_trap();
    const std::string rewritten = parsed.Rewrite([&](std::size_t i) { return ":" + parsed.names.at(i); });
    if (db::ParseStatement(rewritten).names != parsed.names)
        __builtin_trap();
    return 0;
}
