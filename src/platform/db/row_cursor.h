#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "export.h"
#include "value.h"

namespace db {

struct Column;

// One statement's result read forward a batch at a time, without the whole of it in the process: a
// cursor of the server, or a statement of the embedded engine stepped as rows are asked for. Belongs to
// the connection it was opened on, which must outlive it, and is used on that connection's thread.
class CTBDB_EXPORT RowCursor {
public:
    RowCursor() = default;
    virtual ~RowCursor() = default;
    RowCursor(const RowCursor&) = delete;
    RowCursor& operator=(const RowCursor&) = delete;

    // The result's columns; a column of an expression is typed by the first value read of it.
    virtual const std::vector<Column>& Columns() const = 0;
    // Up to `count` further rows; fewer only at the end of the result.
    virtual std::vector<std::vector<Value>> Fetch(std::size_t count) = 0;
    // Places the cursor so that the next Fetch starts with row `position` (0-based) of the result, the
    // rows before it passed over by the engine, not brought into the process.
    virtual void Seek(std::size_t position) = 0;
    // The number of rows of the result, when the engine can tell it from the cursor itself (and so
    // surely agrees with the rows it gives); the cursor stays where it was.
    virtual std::optional<std::size_t> Count() { return std::nullopt; }
};

} // namespace db
