#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>

#include "engine_parts.h"
#include "error.h"

namespace db {

namespace {

// A cursor of the server, read with FETCH and placed with MOVE. Outside a transaction it is declared
// WITH HOLD: the server keeps the result for it after the declaring statement commits, and the
// connection's next statements run as they would without it. Scrollable, so that going back to an
// earlier row is a move on the server, not the statement run again; one read once to its end (an
// export) is forward only.
class ServerCursor final : public RowCursor {
public:
    enum class Use { Browsing, ToTheEnd };

    ServerCursor(Connection& connection, const std::string& sql, const std::vector<Value>& params, Use use)
        : connection_(connection), name_("ctb_cursor_" + std::to_string(++counter_)),
          scroll_(use == Use::Browsing) {
        // The statement's text goes on a line of its own, so that a comment on its last line stays one.
        if (use == Use::ToTheEnd) {
            DeclareForTheWholeResult(sql, params);
            return;
        }
        const bool hold = !connection.InTransaction();
        connection.Execute(
            "declare " + name_ + " scroll cursor" + (hold ? " with hold" : "") + " for\n" + sql, params);
    }
    ~ServerCursor() override {
        try {
            connection_.Execute("close " + name_, {});
        } catch (const Error&) {
            // The transaction it lived in is over or failed, or the connection is gone: so is the cursor.
        }
    }

    const std::vector<Column>& Columns() const override { return columns_; }

    std::vector<std::vector<Value>> Fetch(std::size_t count) override {
        ResultSet r = connection_.Execute("fetch forward " + std::to_string(count) + " from " + name_, {});
        if (columns_.empty())
            columns_ = std::move(r.columns);
        position_ += r.rows.size();
        return std::move(r.rows);
    }

    void Seek(std::size_t position) override {
        // MOVE ABSOLUTE n stands on row n (counted from 1), so the next FETCH returns the row after it.
        connection_.Execute("move absolute " + std::to_string(position) + " in " + name_, {});
        position_ = position;
    }

    // The server passes over the rest of the result and comes back; the rows are those the cursor gives,
    // whatever the connection has written since it was declared.
    std::optional<std::size_t> Count() override {
        if (!scroll_)
            return std::nullopt;
        const std::int64_t rest = connection_.Execute("move forward all in " + name_, {}).rowsAffected;
        const std::size_t count = position_ + static_cast<std::size_t>(std::max<std::int64_t>(rest, 0));
        Seek(position_);
        return count;
    }

private:
    // The server plans a cursor for its first tenth by default (cursor_tuple_fraction), which gives a
    // grid its first rows at once and costs a read to the end up to twice the plain statement's time (a
    // sorted detail: nested loops in the order's index instead of hashing and sorting). Planned for the
    // whole result for this declaration alone, inside the transaction; a failed declaration leaves the
    // transaction to be rolled back, and the setting with it. Forward only: a plan that cannot run
    // backwards is not stored aside for a scroll.
    void DeclareForTheWholeResult(const std::string& sql, const std::vector<Value>& params) {
        const Value previous =
            connection_.Execute("select current_setting('cursor_tuple_fraction')", {}).rows.at(0).at(0);
        connection_.Execute("select set_config('cursor_tuple_fraction', '1', true)", {});
        connection_.Execute("declare " + name_ + " no scroll cursor for\n" + sql, params);
        connection_.Execute("select set_config('cursor_tuple_fraction', :previous, true)", {previous});
    }

    static inline std::atomic<unsigned long> counter_{0};
    Connection& connection_;
    const std::string name_;
    const bool scroll_;
    std::vector<Column> columns_;
    // The number of rows given or passed over: the index of the row the next FETCH returns.
    std::size_t position_ = 0;
};

} // namespace

std::unique_ptr<RowCursor> OpenPgServerCursor(Connection& connection, const std::string& sql,
                                              const std::vector<Value>& params) {
    return std::make_unique<ServerCursor>(connection, sql, params, ServerCursor::Use::Browsing);
}

std::unique_ptr<RowCursor> OpenPgServerCursorToTheEnd(Connection& connection, const std::string& sql,
                                                      const std::vector<Value>& params) {
    if (!connection.InTransaction())
        throw Error("A cursor read to its end is declared inside a transaction");
    return std::make_unique<ServerCursor>(connection, sql, params, ServerCursor::Use::ToTheEnd);
}

} // namespace db
