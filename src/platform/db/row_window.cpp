#include "row_window.h"

#include <algorithm>
#include <exception>
#include <thread>

#include "engine_parts.h"
#include "error.h"
#include "platform/threads/hand_off.h"

namespace db {

namespace {

// The statement as a derived table; its text on lines of its own, so that a comment on its last line
// ends there.
std::string Over(const std::string& selectList, const std::string& text) {
    return "select " + selectList + " from (\n" + text + "\n) ctb_rows";
}

// A statement's rows read on a thread of its own, handed over in batches a few batches ahead of their
// taker: the server runs the statement on while the rows already read are taken (an export writes them).
// Should the taker stop early, the reading drops the rest (see Connection::ExecuteRowByRow); the thread
// goes, its statement over, with the object.
class BatchesAhead {
public:
    using Push = std::function<void(std::vector<Value>&&)>;
    // `read` runs the statement, handing each row to the push it is given.
    BatchesAhead(std::function<void(const Push&)> read, std::size_t batch, std::size_t ahead)
        : batches_(ahead), reader_([this, read = std::move(read), batch] { Read(read, batch); }) {}
    ~BatchesAhead() {
        batches_.Stop();
        reader_.join();
    }
    BatchesAhead(const BatchesAhead&) = delete;
    BatchesAhead& operator=(const BatchesAhead&) = delete;

    // The next batch, none after the last; the reading's error, when it failed.
    std::optional<std::vector<std::vector<Value>>> Next() { return batches_.Take(); }

private:
    struct Stopped {};

    void Read(const std::function<void(const Push&)>& read, std::size_t batch) {
        std::vector<std::vector<Value>> filling;
        auto hand = [&] {
            if (!batches_.Give(std::move(filling)))
                throw Stopped{};
            filling = {};
        };
        try {
            read([&](std::vector<Value>&& row) {
                filling.push_back(std::move(row));
                if (filling.size() == batch)
                    hand();
            });
            if (!filling.empty())
                hand();
            batches_.Finish();
        } catch (const Stopped&) {
        } catch (...) {
            batches_.Finish(std::current_exception());
        }
    }

    threads::HandOff<std::vector<std::vector<Value>>> batches_;
    // Last, so that it starts once the rest is there.
    std::thread reader_;
};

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
    // The server plans a cursor for its first rows (a sorted detail through the order's index, row by row)
    // and never runs it in parallel: to its end, the plain statement in the same transaction reads faster,
    // as fast as an export writes. Outside a transaction the cursor holds the whole result from the start,
    // and the embedded engine steps its statement alike either way.
    if (!connection_->ReadsSmallResultsPlainly() || !connection_->InTransaction())
        return false;
    BatchesAhead batches(
        [&](const BatchesAhead::Push& push) {
            connection_->ExecuteRowByRow(
                text_, values_,
                [&](const std::vector<Column>&, std::vector<Value>&& row) { push(std::move(row)); });
        },
        kBatchToTheEnd, kBatchesAhead);
    while (const std::optional<std::vector<std::vector<Value>>> batch = batches.Next())
        for (const std::vector<Value>& row : *batch)
            each(row);
    return true;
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
