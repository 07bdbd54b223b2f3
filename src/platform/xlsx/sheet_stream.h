#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace files {
class ReplacementFile;
}

namespace xlsx {

namespace detail {
class CNumbersOnThisThread;
class NumberFormats;
} // namespace detail

// A workbook of one worksheet written row by row as the rows come, never held whole (the writer's
// constant-memory mode): for exports of results of any size. Rows go in order, each row's cells from left
// to right; a cell behind the last one written is refused. The workbook replaces `path` only when Save
// completes, as Workbook::Save does; until then, and when the object goes without Save, an earlier file
// stays as it was.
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
    void Check(int error);

    const std::string path_;
    std::unique_ptr<files::ReplacementFile> file_;
    std::unique_ptr<detail::CNumbersOnThisThread> cNumbers_;
    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* date_ = nullptr;
    lxw_format* dateTime_ = nullptr;
    std::unique_ptr<detail::NumberFormats> numberFormats_;
    std::map<int, double> widths_;
};

} // namespace xlsx
