#include "ordena_grid.h"

#include "sql_markers.h"

namespace lookup {

namespace {

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Characters [from, to) of `text`, clipped to it.
std::string Part(const std::string& text, std::size_t from, std::size_t to) {
    if (from >= text.size() || to <= from)
        return {};
    return text.substr(from, std::min(to, text.size()) - from);
}

} // namespace

std::string OrdenaGridText(const std::string& text, const std::string& column) {
    const std::string lower = Lower(text);
    const std::size_t where = lower.find("where");
    const std::size_t order = lower.find("order by");
    const bool w = where != std::string::npos, o = order != std::string::npos;
    // The text ends with the CR LF of its last line, which neither the condition nor the ordering keeps.
    const std::size_t end = text.size() >= 2 ? text.size() - 2 : 0;
    std::string base = text, filter, ordering;
    // Past the keyword and the character after it (a blank, as written).
    const std::size_t afterWhere = where + 6, afterOrder = order + 9;
    if (w && !o) {
        filter = Part(text, afterWhere, end);
        base = text.substr(0, where);
    } else if (!w && o) {
        ordering = Part(text, afterOrder, end);
        base = text.substr(0, order);
    } else if (w && o) {
        filter = Part(text, afterWhere, order);
        ordering = Part(text, afterOrder, end);
        base = text.substr(0, where);
    }
    std::string statement = base;
    if (!filter.empty())
        statement += " where " + Trimmed(filter);
    const std::string quoted = QuotedName(column);
    const bool ascending = text.find(" order by " + quoted + " ASC /* ORDER ASC */") != std::string::npos;
    const std::string direction = ascending ? " DESC /* ORDER DESC */" : " ASC /* ORDER ASC */";
    if (ordering != quoted)
        statement += " order by " + quoted + direction;
    return statement;
}

} // namespace lookup
