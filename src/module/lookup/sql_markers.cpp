/*
 * Edits a statement held as a list of lines, so that a filter or an ordering can be swapped
 * without parsing SQL. WrappedStatement lays the lines out; the Replace functions look the markers
 * up anew on each call and write back those they remove, so they can be applied repeatedly and in
 * either order. They rely on the filter marker standing before the order marker.
 */
#include "sql_markers.h"

namespace lookup {

std::string Trimmed(const std::string& text) {
    std::size_t begin = 0, end = text.size();
    // Compared as unsigned, so that bytes above 127, such as those of accented letters in UTF-8,
    // are not taken for control characters where char is signed.
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ')
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    return text.substr(begin, end - begin);
}

std::string QuotedName(const std::string& name) {
    std::string quoted = "\"";
    for (char c : name) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + "\"";
}

std::vector<std::string> WrappedStatement(const std::string& callerSql, const std::string& orderField,
                                          const db::SqlDialect& dialect) {
    std::vector<std::string> lines{"SELECT * FROM (", callerSql,
                                   dialect.namesInlineViews ? ") pesquisa" : ")", kWhereMarker, kOrderMarker};
    const std::string order = Trimmed(orderField);
    if (!order.empty())
        lines.push_back("ORDER BY " + QuotedName(order));
    return lines;
}

std::size_t LastLineWith(const std::vector<std::string>& lines, const std::string& marker) {
    std::size_t found = 0;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(marker) != std::string::npos)
            found = i;
    return found;
}

void ReplaceFilter(std::vector<std::string>& lines, const std::string& filterLine) {
    const std::size_t w = LastLineWith(lines, kWhereMarker);
    const std::size_t o = LastLineWith(lines, kOrderMarker);
    if (o > w)
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(w),
                    lines.begin() + static_cast<std::ptrdiff_t>(o));
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(w), {kWhereMarker, filterLine});
}

void ReplaceOrder(std::vector<std::string>& lines, const std::string& column) {
    const std::size_t o = LastLineWith(lines, kOrderMarker);
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(o), lines.end());
    lines.push_back(kOrderMarker);
    lines.push_back("ORDER BY " + QuotedName(column));
}

void ReplaceOrder(std::vector<std::string>& lines, const std::string& column, bool descending) {
    ReplaceOrder(lines, column);
    lines.back() += descending ? " DESC NULLS LAST" : " NULLS FIRST";
}

std::vector<std::string> WithoutOrder(std::vector<std::string> lines) {
    const std::size_t o = LastLineWith(lines, kOrderMarker);
    // Index 0 also means "not found", so the line is tested again; without that, a statement
    // lacking the marker would lose everything after its first line.
    if (o < lines.size() && lines[o].find(kOrderMarker) != std::string::npos)
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(o) + 1, lines.end());
    return lines;
}

} // namespace lookup
