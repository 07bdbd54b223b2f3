/*
 * Holds worksheets in memory as sorted maps of cells and writes them out as one xlsx file. The
 * write methods only fill the maps; nothing reaches the library before Workbook::Save, which
 * builds a library workbook afresh on each call, replays widths, panes and cells sheet by sheet,
 * adds the charts, closes the workbook and commits the file. Coordinates and sheet names are not
 * checked on the way in, so a bad one shows up only as an exception from Save.
 */
#include "workbook.h"

#include "platform/files/replacement_file.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <filesystem>
#include <locale.h>
#include <stdexcept>

#include "chart_sheet_writer.h"
#include "library_messages.h"
#include "platform/text/shortened.h"
#include "writer_support.h"

namespace xlsx {

using detail::CNumbersOnThisThread;
using detail::FailedToWrite;
using detail::Failure;

void Worksheet::Clear() {
    cells_.clear();
    widths_.clear();
    frozen_ = {0, 0};
}

// Each write method builds a new Cell and assigns it whole, so writing over a cell leaves nothing
// of its earlier kind, text or number format.
void Worksheet::WriteNumber(int row, int column, double value, std::string numberFormat) {
    Cell c;
    c.kind = Cell::Kind::Number;
    c.number = value;
    c.numberFormat = std::move(numberFormat);
    cells_[{row, column}] = std::move(c);
}

void Worksheet::WriteInteger(int row, int column, std::int64_t value) {
    Cell c;
    c.kind = Cell::Kind::Integer;
    c.integer = value;
    cells_[{row, column}] = std::move(c);
}

void Worksheet::WriteDateTime(int row, int column, double days) {
    Cell c;
    c.kind = Cell::Kind::DateTime;
    c.number = days;
    cells_[{row, column}] = std::move(c);
}

void Worksheet::WriteText(int row, int column, std::string text) {
    Cell c;
    c.kind = Cell::Kind::Text;
    c.text = std::move(text);
    cells_[{row, column}] = std::move(c);
}

// Null for a cell never written. The pointer holds until Clear; a later write to the same position
// changes the cell it points to.
const Cell* Worksheet::At(int row, int column) const {
    auto it = cells_.find({row, column});
    return it == cells_.end() ? nullptr : &it->second;
}

double Worksheet::ColumnWidth(int column) const {
    auto it = widths_.find(column);
    return it == widths_.end() ? kDefaultWidth : it->second;
}

void Worksheet::SetColumnWidth(int column, double width) {
    widths_[column] = width;
}

Workbook::Workbook() {
    sheets_.emplace_back("Sheet1");
}

// Starts at the new count and climbs past names in use: with sheets "Sheet1" and "Sheet3", n
// starts at 3, finds it taken and gives "Sheet4".
Worksheet& Workbook::AddSheet() {
    for (int n = SheetCount() + 1;; ++n) {
        const std::string name = "Sheet" + std::to_string(n);
        bool taken = false;
        for (const Worksheet& s : sheets_)
            taken = taken || s.Name() == name;
        if (!taken) {
            sheets_.emplace_back(name);
            return sheets_.back();
        }
    }
}

void Workbook::Save(const std::string& path) const {
    if (path.empty())
        throw std::runtime_error(Failure(path, "o caminho está vazio"));
    // Only a regular file is replaced: never a folder, and never a device (the rename would replace the
    // device itself).
    std::error_code status;
    if (std::filesystem::exists(path, status) && !std::filesystem::is_regular_file(path, status))
        throw std::runtime_error(Failure(path, files::kNotAFile));
    files::ReplacementFile file(path, [&path](const std::string& reason) { return Failure(path, reason); });
    // Declared before the workbook opens and alive past its closing, since the library prints the
    // numbers as it closes. In a locale with a decimal comma, 1.5 would otherwise go into the XML
    // as 1,5.
    const CNumbersOnThisThread cNumbers;
    lxw_workbook_options options{};
    options.constant_memory = LXW_FALSE;
    // The writer opens its output by name: it is given the name that reaches the file being written.
    lxw_workbook* book = workbook_new_opt(file.OpenName().c_str(), &options);
    if (!book)
        file.Fail("a planilha não pôde ser criada", errno);
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "dd/mm/yyyy");
    lxw_format* dateTime = workbook_add_format(book);
    format_set_num_format(dateTime, "dd/mm/yyyy hh:mm:ss");
    detail::NumberFormats numberFormats(book);
    // The first thing that went wrong. It is kept rather than thrown at once because the library's
    // workbook must still be closed, which also frees it.
    std::string problem;
    for (const Worksheet& sheet : sheets_) {
        lxw_worksheet* ws = workbook_add_worksheet(book, sheet.Name().c_str());
        if (!ws) {
            problem = "nome de planilha inválido: \"" + sheet.Name() + "\"";
            break;
        }
        for (const auto& [column, width] : sheet.ColumnWidths())
            worksheet_set_column(ws, static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(column), width,
                                 nullptr);
        if (const auto [rows, columns] = sheet.FrozenPanes(); rows > 0 || columns > 0)
            worksheet_freeze_panes(ws, static_cast<lxw_row_t>(rows), static_cast<lxw_col_t>(columns));
        // The map's key order gives the cells row by row, left to right within a row.
        for (const auto& [at, cell] : sheet.Cells()) {
            const auto row = static_cast<lxw_row_t>(at.first);
            const auto col = static_cast<lxw_col_t>(at.second);
            lxw_error e = LXW_NO_ERROR;
            switch (cell.kind) {
            case Cell::Kind::Number:
                e = worksheet_write_number(ws, row, col, cell.number, numberFormats.For(cell.numberFormat));
                break;
            case Cell::Kind::Integer:
                // The file's numbers are doubles, exact for integers up to 2^53
                // (9007199254740992); the full 64-bit value stays in the Cell.
                e = worksheet_write_number(ws, row, col, static_cast<double>(cell.integer), nullptr);
                break;
            case Cell::Kind::DateTime:
                e = worksheet_write_number(ws, row, col, cell.number,
                                           cell.number == std::floor(cell.number) ? date : dateTime);
                break;
            case Cell::Kind::Text:
                e = cell.text.empty() ? worksheet_write_blank(ws, row, col, nullptr)
                                      : worksheet_write_string(ws, row, col, cell.text.c_str(), nullptr);
                break;
            }
            // A refused cell does not end this loop: the sheet's other cells are still passed on,
            // but the first reason is the one kept.
            if (e != LXW_NO_ERROR && problem.empty())
                problem = lxw_strerror(e);
        }
        if (!problem.empty())
            break;
    }
    // Charts refer to worksheet cells by sheet name, so they are added once the worksheets exist,
    // and not at all after a problem.
    for (const ColumnChartSheet& chart : charts_) {
        if (!problem.empty())
            break;
        problem = detail::AddChartSheet(book, chart);
    }
    // Cleared so that an errno left by an earlier call is not taken for the reason of a failed
    // close. The close runs even after a problem, but its own error counts only when there was
    // none before.
    errno = 0;
    const lxw_error closed = [book] {
        const detail::LibraryMessagesSilenced quiet;
        return workbook_close(book);
    }();
    const int error = errno;
    if (problem.empty() && closed != LXW_NO_ERROR) {
        // The writer keeps errno to itself; what it last was, or the room left, tells a full disk.
        if (FailedToWrite(closed) && files::DiskIsFull(file.Folder(), error))
            file.Fail(lxw_strerror(closed), ENOSPC);
        problem = lxw_strerror(closed);
    }
    // Throwing here skips Commit, so the target keeps its earlier content.
    if (!problem.empty())
        throw std::runtime_error(Failure(path, problem));
    file.Commit();
}

} // namespace xlsx
