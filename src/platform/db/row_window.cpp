#include "row_window.h"

#include <algorithm>

#include "engine_parts.h"
#include "error.h"

namespace db {

namespace {

// The statement as a derived table; its text on lines of its own, so that a comment on its last line
// ends there.
std::string Over(const std::string& selectList, const std::string& text) {
    return "select " + selectList + " from (\n" + text + "\n) ctb_rows";
}

} // namespace

RowWindow::RowWindow(Connection& connection, std::string text, std::vector<Value> values, Snapshot snapshot,
                     std::size_t mostRowsHeld)
    : connection_(&connection), ownSnapshot_(snapshot == Snapshot::Own), text_(std::move(text)),
      values_(std::move(values)), mostRowsHeld_(std::max(mostRowsHeld, 2 * kBatch)) {
    if (ownSnapshot_)
        connection_->BeginSnapshotRead();
    try {
        Open();
    } catch (...) {
        // The session is left as it was found, not idle in a failed transaction until it closes.
        if (ownSnapshot_)
            EndSnapshot();
        throw;
    }
}

void RowWindow::KeepConnection(std::unique_ptr<Connection> own) {
    if (own.get() != connection_)
        throw Error("A row window keeps only the connection it reads through");
    own_ = std::move(own);
}

RowWindow::~RowWindow() {
    cursor_.reset();
    if (ownSnapshot_)
        EndSnapshot();
}

void RowWindow::EndSnapshot() noexcept {
    RollBack(*connection_);
}

void RowWindow::Open() {
    if (ReadWholeIfSmall())
        return;
    cursor_ = connection_->OpenCursor(text_, values_);
    ReadUpTo(0);
}

// Most results a window of its own is opened for (a figure's detail) are small: where the engine's
// cursor costs more than the plain statement, the statement runs plainly first, as far as the window
// could hold it whole, so that such a result takes the time of the plain statement. Only a larger one is
// then read through a cursor. An engine that steps its statement either way reads ahead from the cursor
// (HoldsWholeResult) at no further cost.
bool RowWindow::ReadWholeIfSmall() {
    if (!ownSnapshot_ || !connection_->ReadsSmallResultsPlainly())
        return false;
    const std::size_t most = std::min(kWholeAtMost, mostRowsHeld_);
    ResultSet whole = connection_->Execute(Over("*", text_) + " limit " + std::to_string(most + 1), values_);
    if (whole.rows.size() > most)
        return false;
    columns_ = std::move(whole.columns);
    for (auto& row : whole.rows)
        rows_.push_back(std::move(row));
    next_ = rows_.size();
    count_ = rows_.size();
    atEnd_ = true;
    mostHeld_ = rows_.size();
    return true;
}

const std::vector<Value>* RowWindow::Row(std::size_t index) {
    if (index >= first_ && index < first_ + rows_.size())
        return &rows_[index - first_];
    if ((atEnd_ && index >= next_) || (count_ && index >= *count_))
        return nullptr;
    // Behind the rows held, or further ahead than a window's worth: place the cursor instead of reading.
    if (index < first_ || index >= next_ + mostRowsHeld_)
        Jump(index);
    ReadUpTo(index);
    return index >= first_ && index < first_ + rows_.size() ? &rows_[index - first_] : nullptr;
}

// Starts some rows before the one asked for, so that scrolling back a little reads nothing again.
void RowWindow::Jump(std::size_t index) {
    const std::size_t behind = mostRowsHeld_ / 2;
    const std::size_t from = index > behind ? index - behind : 0;
    rows_.clear();
    cursor_->Seek(from);
    first_ = next_ = from;
    atEnd_ = false;
}

void RowWindow::ReadUpTo(std::size_t index) {
    while (!atEnd_ && next_ <= index) {
        const std::size_t wanted = next_ == 0 ? kFirstBatch : kBatch;
        std::vector<std::vector<Value>> batch = cursor_->Fetch(wanted);
        if (batch.size() < wanted) {
            atEnd_ = true;
            count_ = next_ + batch.size();
        }
        next_ += batch.size();
        // The oldest make room, never the one asked for (all those held come before it).
        while (!rows_.empty() && rows_.size() + batch.size() > mostRowsHeld_) {
            rows_.pop_front();
            ++first_;
        }
        for (auto& row : batch)
            rows_.push_back(std::move(row));
        mostHeld_ = std::max(mostHeld_, rows_.size());
    }
}

bool RowWindow::ReadToTheEnd(const std::function<void(const std::vector<Value>&)>& each) {
    if (atEnd_ && first_ == 0) {
        for (const std::vector<Value>& row : rows_)
            each(row);
        return true;
    }
    const std::unique_ptr<RowCursor> pass = connection_->OpenCursorToTheEnd(text_, values_);
    if (!pass)
        return false;
    for (;;) {
        const std::vector<std::vector<Value>> batch = pass->Fetch(kBatchToTheEnd);
        for (const std::vector<Value>& row : batch)
            each(row);
        if (batch.size() < kBatchToTheEnd)
            return true;
    }
}

std::size_t RowWindow::Count() {
    if (!count_)
        count_ = cursor_->Count();
    if (!count_) {
        ResultSet r = Aggregate("count(*)");
        count_ = r.rows.empty() ? 0 : static_cast<std::size_t>(r.rows[0][0].AsInteger());
    }
    return *count_;
}

bool RowWindow::HoldsWholeResult() {
    if (first_ != 0)
        return false;
    // One batch short of the most held, so that the last read lets none go.
    ReadUpTo(mostRowsHeld_ - kBatch);
    return atEnd_ && first_ == 0;
}

ResultSet RowWindow::Aggregate(const std::string& selectList) {
    return connection_->Execute(Over(selectList, text_), values_);
}

} // namespace db
