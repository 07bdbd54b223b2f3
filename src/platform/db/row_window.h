#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "connection.h"
#include "export.h"
#include "row_cursor.h"

namespace db {

// The rows of one statement as a grid or an export asks for them: read from a cursor a batch at a time,
// at most a bounded number of them held at once, whatever the size of the result. A row far from those
// held is reached by placing the cursor, not by reading the rows between. The row count and any total
// of the result are taken by the engine over the same statement, never by reading every row here.
class CTBDB_EXPORT RowWindow {
public:
    static constexpr std::size_t kBatch = 500;
    // The first read: enough to tell an empty result, a single row and more from one another (a lookup
    // that picks its only row reads no more), and the first lines of a grid come with the next batch.
    static constexpr std::size_t kFirstBatch = 2;
    static constexpr std::size_t kMostRowsHeld = 10000;
    // The most rows read ahead without letting the first go (see HoldsWholeResult).
    static constexpr std::size_t kWholeAtMost = kFirstBatch + kMostRowsHeld - kBatch;
    // A read to the end hands its rows over in batches, and reads at most so many batches ahead: no more
    // rows held than a window holds.
    static constexpr std::size_t kBatchToTheEnd = 1000;
    static constexpr std::size_t kBatchesAhead = 8;

    enum class Snapshot {
        // What the connection sees: a lookup reads through its caller's connection, inside the caller's
        // open transaction if there is one.
        Callers,
        // One read-only transaction of the window's own on the connection (a sibling of the caller's,
        // see Connection::OpenSibling): the rows, the count and the totals all come from the same
        // committed state, however long the window stays open. Ended with the window.
        Own,
    };

    // Reads through `connection`, which must outlive the window unless the window keeps it.
    RowWindow(Connection& connection, std::string text, std::vector<Value> values,
              Snapshot snapshot = Snapshot::Callers, std::size_t mostRowsHeld = kMostRowsHeld);
    // Takes over the connection the window reads through (opened for it), to close it with the window.
    void KeepConnection(std::unique_ptr<Connection> own);
    ~RowWindow();
    RowWindow(const RowWindow&) = delete;
    RowWindow& operator=(const RowWindow&) = delete;

    const std::vector<Column>& Columns() const { return cursor_ ? cursor_->Columns() : columns_; }
    // Row `index` (0-based) of the result, or null past its end. Valid until the next call.
    const std::vector<Value>* Row(std::size_t index);
    // The number of rows of the result: known once the cursor has reached the end, else counted by the
    // engine (once).
    std::size_t Count();
    // A count the caller has already taken over the same statement in the same state (with its totals).
    void SetCount(std::size_t count) { count_ = count; }
    // Runs "select <selectList> from (<statement>)" with the statement's values, where the rows are read.
    ResultSet Aggregate(const std::string& selectList);
    // Reads on as far as the window holds without letting its first row go. True when that reached the
    // end: the whole result is then held, and whatever an aggregate would tell of it can be taken from
    // its rows without running the statement a second time.
    bool HoldsWholeResult();
    // Gives every row of the result once, in order, to `each`, without holding them: the rows held when
    // they are the whole result, else, where the engine plans its cursors for their first rows, those of
    // the plain statement in the same transaction, read ahead on another thread while `each` takes them
    // (it must not use the connection meanwhile). False, having given none, where the window's own rows
    // serve as well. Should `each` throw, the rest is read and dropped, and the transaction goes on.
    bool ReadToTheEnd(const std::function<void(const std::vector<Value>&)>& each);

    // The most rows held at any one time since the window opened (for tests and benchmarks).
    std::size_t MostRowsHeldSoFar() const { return mostHeld_; }
    // The connection the rows are read through.
    Connection& connection() const { return *connection_; }

private:
    void Open();
    bool ReadWholeIfSmall();
    void EndSnapshot() noexcept;
    void ReadUpTo(std::size_t index);
    void Jump(std::size_t index);

    std::unique_ptr<Connection> own_;
    Connection* connection_;
    const bool ownSnapshot_;
    const std::string text_;
    const std::vector<Value> values_;
    const std::size_t mostRowsHeld_;
    // Declared after the connection it reads, so that it goes first.
    std::unique_ptr<RowCursor> cursor_;
    // The columns of a result read whole without a cursor.
    std::vector<Column> columns_;
    std::deque<std::vector<Value>> rows_;
    // The result's index of rows_.front(), and of the next row the cursor gives.
    std::size_t first_ = 0;
    std::size_t next_ = 0;
    bool atEnd_ = false;
    std::optional<std::size_t> count_;
    std::size_t mostHeld_ = 0;
};

} // namespace db
