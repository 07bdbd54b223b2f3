#pragma once

#include <string>
#include <vector>

#include "platform/db/connection.h"

// The convention by which lookup dialogs and consult windows splice a filter and an ordering into a
// caller's SELECT: the statement is wrapped as an inline view and followed by two marker comments;
// everything between the filter marker and the order marker is the filter, everything from the order
// marker on is the ordering. Markers are found by substring, the last line holding one counts, so a
// caller's own text may contain them without effect.
namespace lookup {

inline const std::string kWhereMarker = "/* Clausula WHERE */";
inline const std::string kOrderMarker = "/* Clausula ORDER BY */";

// "SELECT * FROM (", the caller's statement as one line, ")", the two markers and, when `orderField`
// (trimmed) is not empty, its ORDER BY line. A dialect that wants a name for the inline view has ") pesquisa"
// as the third line.
std::vector<std::string> WrappedStatement(const std::string& callerSql, const std::string& orderField,
                                          const db::SqlDialect& dialect = {});

// Index of the last line that contains `marker`, 0 when none does.
std::size_t LastLineWith(const std::vector<std::string>& lines, const std::string& marker);

// Replaces the filter as a whole: the lines from the filter marker up to the order marker give way to the
// marker and `filterLine` (a line beginning "WHERE "). The ordering is left alone.
void ReplaceFilter(std::vector<std::string>& lines, const std::string& filterLine);

// Replaces the ordering as a whole: every line from the order marker on gives way to the marker and the
// ORDER BY line of `column`. The filter is left alone.
void ReplaceOrder(std::vector<std::string>& lines, const std::string& column);

// The same, ascending with nulls first or descending with nulls last, on both engines: the grid pack's
// views order by a column so, a second click on its title the other way.
void ReplaceOrder(std::vector<std::string>& lines, const std::string& column, bool descending);

// The lines without the ordering spliced after the order marker: the statement in its caller's order.
std::vector<std::string> WithoutOrder(std::vector<std::string> lines);

// A column name as a quoted identifier: in double quotes, each double quote inside doubled.
std::string QuotedName(const std::string& name);

// `text` without the blanks and control characters (code 32 and below) at both ends.
std::string Trimmed(const std::string& text);

} // namespace lookup
