#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace threads {
template <class T> class HandOff;
}

namespace xlsx {

// A workbook of one worksheet written row by row as the rows come, never held whole (the writer's
// constant-memory mode): for exports of results of any size. Rows go in order, each row's cells from left
// to right; a cell behind the last one written is refused. The workbook replaces `path` only when Save
// completes, as Workbook::Save does; until then, and when the object goes without Save, an earlier file
// stays as it was.
//
// The writer runs on a thread of its own, fed the cells in batches, so that printing them into the sheet
// goes on while the caller reads the next rows: a failure of the writer comes out of a later call (the
// next write once it is known, or Save) with the writer's own reason.
class SheetStream {
public:
    // Rows a worksheet holds, the title rows included.
    static constexpr std::int64_t kMostRows = 1048576;

    // The message that refuses a result of `rows` rows (the title rows included) that a worksheet cannot
    // hold, or empty when it fits: an export is refused whole, before anything is written, rather than
    // cut short.
    static std::string RowsBeyondASheet(std::int64_t rows);

    // Throws std::runtime_error with the reason (files::WriteError for a missing folder). The worksheets
    // of `emptySheets` follow the one written, empty.
    SheetStream(const std::string& path, const std::string& sheetName,
                const std::vector<std::string>& emptySheets = {});
    ~SheetStream();
    SheetStream(const SheetStream&) = delete;
    SheetStream& operator=(const SheetStream&) = delete;

    // Rows and columns count from 0. Widths may be set at any moment before Save.
    void WriteNumber(int row, int column, double value, const std::string& numberFormat = {});
    // Shown as a date (dd/mm/yyyy), with the time of day (hh:mm:ss) when the value has one.
    void WriteDateTime(int row, int column, double days);
    void WriteText(int row, int column, const std::string& text);
    void SetColumnWidth(int column, double width);
    // Throws std::runtime_error with the reason (files::WriteError for a full disk).
    void Save();

private:
    struct Cell;

    void Add(Cell cell);
    void Hand(bool last);

    const std::string path_;
    std::unique_ptr<threads::HandOff<std::vector<Cell>>> cells_;
    std::vector<Cell> batch_;
    std::map<std::string, int> formatIds_;
    std::thread writer_;
    bool saved_ = false;
};

} // namespace xlsx
