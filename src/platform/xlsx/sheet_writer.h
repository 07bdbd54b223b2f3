#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "writer_support.h"

namespace files {
class ReplacementFile;
}

namespace xlsx::detail {

// The workbook of one worksheet in the writer's constant-memory mode, cell by cell, on the thread that
// made it (the writer prints its numbers in the C format there): what SheetStream runs on a thread of its
// own. Throws std::runtime_error with the reason (files::WriteError for a missing folder or a full disk).
class SheetWriter {
public:
    SheetWriter(const std::string& path, const std::string& sheetName,
                const std::vector<std::string>& emptySheets);
    ~SheetWriter();
    SheetWriter(const SheetWriter&) = delete;
    SheetWriter& operator=(const SheetWriter&) = delete;

    void WriteNumber(int row, int column, double value, const std::string& numberFormat);
    void WriteDateTime(int row, int column, double days);
    void WriteText(int row, int column, const std::string& text);
    void SetColumnWidth(int column, double width);
    void Save();

private:
    void Check(int error);

    const std::string path_;
    std::unique_ptr<files::ReplacementFile> file_;
    std::unique_ptr<CNumbersOnThisThread> cNumbers_;
    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* date_ = nullptr;
    lxw_format* dateTime_ = nullptr;
    std::unique_ptr<NumberFormats> numberFormats_;
    std::map<int, double> widths_;
};

} // namespace xlsx::detail
