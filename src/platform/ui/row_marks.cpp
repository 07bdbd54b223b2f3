/*
 * Works out a row's mark from two flags for all rows and a set of exceptions, so SetAll and
 * InvertAll need no entry per row.
 */
#include "row_marks.h"

#include "platform/db/value.h"

namespace ui {

void RowMarks::Clear() {
    rowsOwnMarksGone_ = invertedAll_ = false;
    flipped_.clear();
}

std::string RowMarks::KeyOf(const std::vector<db::Value>& key) {
    // Each value with its type and length, so that no two different rows make the same key.
    std::string text;
    for (const db::Value& v : key) {
        const std::string s = v.IsNull() ? std::string() : v.AsString();
        // A value of type 3 with the text "ab" adds "3:2:ab"; the length keeps "ab", "c" apart
        // from "a", "bc".
        text += std::to_string(static_cast<int>(v.Type())) + ':' + std::to_string(s.size()) + ':' + s;
    }
    return text;
}

bool RowMarks::BaseMark(bool markedInTheRow) const {
    return (!rowsOwnMarksGone_ && markedInTheRow) != invertedAll_;
}

bool RowMarks::Marked(const std::vector<db::Value>& key, bool markedInTheRow) const {
    return BaseMark(markedInTheRow) != (flipped_.count(KeyOf(key)) > 0);
}

void RowMarks::Set(const std::vector<db::Value>& key, bool markedInTheRow, bool marked) {
    if (marked != BaseMark(markedInTheRow))
        flipped_.insert(KeyOf(key));
    else
        flipped_.erase(KeyOf(key));
}

void RowMarks::SetAll(bool marked) {
    rowsOwnMarksGone_ = true;
    invertedAll_ = marked;
    flipped_.clear();
}

void RowMarks::InvertAll() {
    // The exceptions stay: each still differs from the base, so its mark turns too.
    invertedAll_ = !invertedAll_;
}

} // namespace ui
