/*
 * Streams a worksheet to disk through the xlsxwriter library, so that results of any size need
 * little memory. The constructor opens a replacement file and a workbook on it, the write methods
 * pass their cells to the library at once, and Save closes the workbook, then commits the file
 * over the target. Column widths wait in widths_ until Save. A non-null book_ means the workbook
 * is still open, and both Save and the destructor go by it.
 */
#include "sheet_writer.h"

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "library_messages.h"
#include "platform/files/replacement_file.h"
#include "writer_support.h"

namespace xlsx::detail {

SheetWriter::SheetWriter(const std::string& path, const std::string& sheetName,
                         const std::vector<std::string>& emptySheets)
    : path_(path) {
    if (path.empty())
        throw std::runtime_error(Failure(path, "o caminho está vazio"));
    std::error_code status;
    if (std::filesystem::exists(path, status) && !std::filesystem::is_regular_file(path, status))
        throw std::runtime_error(Failure(path, files::kNotAFile));
    file_ = std::make_unique<files::ReplacementFile>(
        path, [path](const std::string& reason) { return Failure(path, reason); });
    // The writer prints each row's numbers as the row is written, so the C format holds for the object's
    // whole life.
    cNumbers_ = std::make_unique<detail::CNumbersOnThisThread>();
    lxw_workbook_options options{};
    // In this mode the library flushes a row once a later one begins, so rows must come in order;
    // a cell behind them is refused, and Check throws the reason.
    options.constant_memory = LXW_TRUE;
    book_ = workbook_new_opt(file_->OpenName().c_str(), &options);
    if (!book_)
        file_->Fail("a planilha não pôde ser criada", errno);
    numberFormats_ = std::make_unique<detail::NumberFormats>(book_);
    date_ = workbook_add_format(book_);
    format_set_num_format(date_, "dd/mm/yyyy");
    dateTime_ = workbook_add_format(book_);
    format_set_num_format(dateTime_, "dd/mm/yyyy hh:mm:ss");
    sheet_ = workbook_add_worksheet(book_, sheetName.c_str());
    // A constructor that throws gets no destructor call, so the workbook is closed by hand here
    // and in the loop below.
    if (!sheet_) {
        workbook_close(book_);
        book_ = nullptr;
        throw std::runtime_error(Failure(path, "nome de planilha inválido: \"" + sheetName + "\""));
    }
    for (const std::string& name : emptySheets)
        if (!workbook_add_worksheet(book_, name.c_str())) {
            workbook_close(book_);
            book_ = nullptr;
            throw std::runtime_error(Failure(path, "nome de planilha inválido: \"" + name + "\""));
        }
}

// The body runs before the members go, so file_ and cNumbers_ still exist while the library closes
// the workbook.
SheetWriter::~SheetWriter() {
    // Unsaved: what the writer made goes with the unnamed file, and the target is left alone.
    if (book_)
        workbook_close(book_);
}

void SheetWriter::Check(int error) {
    if (error != LXW_NO_ERROR)
        throw std::runtime_error(Failure(path_, lxw_strerror(static_cast<lxw_error>(error))));
}

void SheetWriter::WriteNumber(int row, int column, double value, const std::string& numberFormat) {
    Check(worksheet_write_number(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), value,
                                 numberFormats_->For(numberFormat)));
}

// Whole days take the date format, a fraction the one with the time: 45000 shows as 15/03/2023,
// 45000.75 as 15/03/2023 18:00:00.
void SheetWriter::WriteDateTime(int row, int column, double days) {
    Check(worksheet_write_number(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), days,
                                 days == std::floor(days) ? date_ : dateTime_));
}

void SheetWriter::WriteText(int row, int column, const std::string& text) {
    const auto r = static_cast<lxw_row_t>(row);
    const auto c = static_cast<lxw_col_t>(column);
    // A blank without a format leaves no cell in the file.
    Check(text.empty() ? worksheet_write_blank(sheet_, r, c, nullptr)
                       : worksheet_write_string(sheet_, r, c, text.c_str(), nullptr));
}

void SheetWriter::SetColumnWidth(int column, double width) {
    widths_[column] = width;
}

void SheetWriter::Save() {
    if (!book_)
        throw std::runtime_error(Failure(path_, "a planilha já foi gravada"));
    for (const auto& [column, width] : widths_)
        worksheet_set_column(sheet_, static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(column), width,
                             nullptr);
    errno = 0;
    lxw_workbook* book = book_;
    // workbook_close frees the workbook even when it fails. Dropping the pointer first makes a
    // second Save throw and keeps the destructor from closing it again.
    book_ = nullptr;
    const lxw_error closed = [book] {
        const detail::LibraryMessagesSilenced quiet;
        return workbook_close(book);
    }();
    const int error = errno;
    if (closed != LXW_NO_ERROR) {
        if (detail::FailedToWrite(closed) && files::DiskIsFull(file_->Folder(), error))
            file_->Fail(lxw_strerror(closed), ENOSPC);
        throw std::runtime_error(Failure(path_, lxw_strerror(closed)));
    }
    file_->Commit();
}

} // namespace xlsx::detail
