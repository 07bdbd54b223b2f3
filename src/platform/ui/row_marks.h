#pragma once

#include <set>
#include <string>
#include <vector>

namespace db {
class Value;
} // namespace db

namespace ui {

// The marks a person sets on the rows of a result, kept apart from the rows themselves: a grid that
// reads its rows as it shows them reads a row again after it scrolled away, and a new ordering reads
// every row at a new place, so a mark belongs to the row's contents, not to its place. Marking or
// clearing every row, or inverting them all, is remembered as such, never as one mark per row: only the
// rows a person changed one by one after it are kept.
//
// Rows that agree in every column but the mark itself are one row to the marks.
class RowMarks {
public:
    // Forgets every mark: each row is marked as its own mark column says.
    void Clear();
    // Whether a row is marked, given its values and whether its own mark column says it is.
    bool Marked(const std::vector<db::Value>& key, bool markedInTheRow) const;
    void Set(const std::vector<db::Value>& key, bool markedInTheRow, bool marked);
    void SetAll(bool marked);
    void InvertAll();

private:
    static std::string KeyOf(const std::vector<db::Value>& key);
    bool BaseMark(bool markedInTheRow) const;

    // Every row's mark before the rows changed one by one: its own mark column's, or none once every
    // row was marked or cleared; the other way round when `invertedAll_`.
    bool rowsOwnMarksGone_ = false;
    bool invertedAll_ = false;
    // The rows whose mark is the other way from the base.
    std::set<std::string> flipped_;
};

} // namespace ui
