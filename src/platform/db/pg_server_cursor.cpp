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
// earlier row is a move on the server, not the statement run again.
class ServerCursor final : public RowCursor {
public:
    ServerCursor(Connection& connection, const std::string& sql, const std::vector<Value>& params)
        : connection_(connection), name_("ctb_cursor_" + std::to_string(++counter_)) {
        const bool hold = !connection.InTransaction();
        // The statement's text goes on a line of its own, so that a comment on its last line stays one.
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
        const std::int64_t rest = connection_.Execute("move forward all in " + name_, {}).rowsAffected;
        const std::size_t count = position_ + static_cast<std::size_t>(std::max<std::int64_t>(rest, 0));
        Seek(position_);
        return count;
    }

private:
    static inline std::atomic<unsigned long> counter_{0};
    Connection& connection_;
    const std::string name_;
    std::vector<Column> columns_;
    // The number of rows given or passed over: the index of the row the next FETCH returns.
    std::size_t position_ = 0;
};

} // namespace

std::unique_ptr<RowCursor> OpenPgServerCursor(Connection& connection, const std::string& sql,
                                              const std::vector<Value>& params) {
    return std::make_unique<ServerCursor>(connection, sql, params);
}

} // namespace db
