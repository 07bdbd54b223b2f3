/*
 * Splits SQL text into literal pieces, each but the last ending where a named parameter stood, and
 * joins them again with the caller's placeholders. ParseStatement walks the text once, copying
 * quoted runs, comments, dollar-quoted bodies and casts whole, so that a colon inside them is not
 * taken for a parameter. Rewrite then needs only the pieces. Case folding changes ASCII letters
 * alone, whatever the locale.
 */
#include "sql_tokenizer.h"

#include <cctype>
#include <unordered_map>

namespace db {

std::string ToLowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool EqualsNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

namespace {

// Bytes from 0x80 up count as name characters, so a UTF-8 letter of several bytes stays whole.
bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// Skips a quoted run starting at `i` (the opening quote); doubled quotes stay inside.
std::size_t SkipQuoted(const std::string& sql, std::size_t i, char quote) {
    ++i;
    while (i < sql.size()) {
        if (sql[i] == quote) {
            if (i + 1 < sql.size() && sql[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return i;
}

} // namespace

ParsedStatement ParseStatement(const std::string& sql) {
    ParsedStatement out;
    std::unordered_map<std::string, long> indexOf;
    std::string literal;
    std::size_t i = 0;
    // Moves the text from i up to end into the pending literal; end must lie beyond i, or the main
    // loop would never finish.
    auto copyTo = [&](std::size_t end) {
        literal.append(sql, i, end - i);
        i = end;
    };
    while (i < sql.size()) {
        char c = sql[i];
        if (c == '\'' || c == '"') {
            copyTo(SkipQuoted(sql, i, c));
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            std::size_t end = sql.find('\n', i);
            copyTo(end == std::string::npos ? sql.size() : end);
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            std::size_t end = sql.find("*/", i + 2);
            copyTo(end == std::string::npos ? sql.size() : end + 2);
        } else if (c == '$' && (i == 0 || !IsNameChar(sql[i - 1]))) {
            // PostgreSQL dollar quoting: $tag$ ... $tag$
            std::size_t close = sql.find('$', i + 1);
            bool tag = close != std::string::npos;
            // For "$$" there is nothing between the signs to check, so the tag holds and the
            // delimiter is "$$".
            for (std::size_t k = i + 1; tag && k < close; ++k)
                tag = IsNameChar(sql[k]) && !std::isdigit(static_cast<unsigned char>(sql[k]));
            if (tag) {
                std::string delimiter = sql.substr(i, close - i + 1);
                std::size_t end = sql.find(delimiter, close + 1);
                copyTo(end == std::string::npos ? sql.size() : end + delimiter.size());
            } else {
                copyTo(i + 1);
            }
        } else if (c == ':' && i + 1 < sql.size() && sql[i + 1] == ':') {
            // Both colons go at once, so that in "x::int" the second does not start a parameter
            // "int".
            copyTo(i + 2);
        } else if (c == ':' && i + 1 < sql.size() && IsNameChar(sql[i + 1]) &&
                   (i == 0 || sql[i - 1] != ':')) {
            std::size_t end = i + 1;
            while (end < sql.size() && IsNameChar(sql[end]))
                ++end;
            std::string name = ToLowerAscii(sql.substr(i + 1, end - i - 1));
            // A repeated name keeps its first index: ":a, :b, :A" gives the names a and b, and
            // pieces with the indexes 0, 1 and 0.
            auto [it, added] = indexOf.try_emplace(name, static_cast<long>(out.names.size()));
            if (added)
                out.names.push_back(name);
            long index = it->second;
            out.pieces.push_back({std::move(literal), index});
            literal.clear();
            i = end;
        } else {
            copyTo(i + 1);
        }
    }
    // The tail is added even when empty, so there is always one piece more than there are
    // parameter occurrences.
    out.pieces.push_back({std::move(literal), -1});
    return out;
}

std::string ParsedStatement::Rewrite(const std::function<std::string(std::size_t)>& placeholder) const {
    std::string out;
    for (const Piece& p : pieces) {
        out += p.text;
        if (p.nameIndex >= 0)
            out += placeholder(static_cast<std::size_t>(p.nameIndex));
    }
    return out;
}

} // namespace db
