#include "sheet_stream.h"

#include <exception>
#include <future>
#include <optional>
#include <stdexcept>
#include <utility>

#include "platform/threads/hand_off.h"
#include "sheet_writer.h"

namespace xlsx {

namespace {

// 1048576 as "1.048.576".
std::string Grouped(std::int64_t n) {
    std::string digits = std::to_string(n < 0 ? -n : n);
    // Working from the right leaves the positions still to come unmoved: seven digits get a dot at
    // 4, then at 1. Three digits or fewer get none.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ".");
    return (n < 0 ? "-" : "") + digits;
}

// Cells handed over at a time, and batches waiting at most: enough to keep the writer busy while the
// caller reads, little enough that a result of any size is never held.
constexpr std::size_t kBatchCells = 8192;
constexpr std::size_t kBatchesWaiting = 8;

} // namespace

std::string SheetStream::RowsBeyondASheet(std::int64_t rows) {
    if (rows <= kMostRows)
        return {};
    return "O resultado tem " + Grouped(rows) + " linhas, mais do que uma planilha comporta (" +
           Grouped(kMostRows) +
           " linhas, com as de título). Nada foi gravado: restrinja a consulta (um período menor, por "
           "exemplo) e exporte de novo.";
}

// A cell, a column's width, or a number format's code given its number (the first time a cell asks
// for it, so that later cells carry the number alone).
struct SheetStream::Cell {
    enum class Kind : unsigned char { Number, DateTime, Text, Width, Format } kind;
    int row = 0;
    int column = 0;
    double value = 0;
    int format = -1;
    std::string text;
};

namespace {

// What the caller gives up with an unsaved stream.
struct Abandoned {};

} // namespace

SheetStream::SheetStream(const std::string& path, const std::string& sheetName,
                         const std::vector<std::string>& emptySheets)
    : path_(path), cells_(std::make_unique<threads::HandOff<std::vector<Cell>>>(kBatchesWaiting)) {
    std::promise<void> started;
    std::future<void> opened = started.get_future();
    writer_ = std::thread(
        [cells = cells_.get(), started = std::move(started), path, sheetName, emptySheets]() mutable {
            std::unique_ptr<detail::SheetWriter> writer;
            try {
                writer = std::make_unique<detail::SheetWriter>(path, sheetName, emptySheets);
            } catch (...) {
                started.set_exception(std::current_exception());
                return;
            }
            started.set_value();
            // The number formats' codes by number, and the general format's (none).
            std::vector<std::string> formats;
            const std::string general;
            try {
                while (const std::optional<std::vector<Cell>> batch = cells->Take())
                    for (const Cell& cell : *batch)
                        switch (cell.kind) {
                        case Cell::Kind::Number:
                            writer->WriteNumber(cell.row, cell.column, cell.value,
                                                cell.format < 0 ? general : formats.at(cell.format));
                            break;
                        case Cell::Kind::DateTime:
                            writer->WriteDateTime(cell.row, cell.column, cell.value);
                            break;
                        case Cell::Kind::Text:
                            writer->WriteText(cell.row, cell.column, cell.text);
                            break;
                        case Cell::Kind::Width:
                            writer->SetColumnWidth(cell.column, cell.value);
                            break;
                        case Cell::Kind::Format:
                            formats.push_back(cell.text);
                            break;
                        }
                writer->Save();
            } catch (const Abandoned&) {
                // An unsaved writer leaves the target alone as it goes.
            } catch (...) {
                cells->Stop(std::current_exception());
            }
        });
    try {
        opened.get();
    } catch (...) {
        writer_.join();
        throw;
    }
    batch_.reserve(kBatchCells);
}

// Without Save the writer stops where it is and goes, leaving the target as it was.
SheetStream::~SheetStream() {
    if (!writer_.joinable())
        return;
    cells_->Finish(std::make_exception_ptr(Abandoned{}));
    writer_.join();
}

void SheetStream::Add(Cell cell) {
    if (saved_)
        throw std::runtime_error(detail::Failure(path_, "a planilha já foi gravada"));
    batch_.push_back(std::move(cell));
    if (batch_.size() >= kBatchCells)
        Hand(false);
}

// Waits while the writer has enough to do; a writer that failed stops the caller with its reason.
void SheetStream::Hand(bool last) {
    if (!batch_.empty())
        cells_->Give(std::move(batch_));
    batch_ = {};
    batch_.reserve(kBatchCells);
    if (last)
        cells_->Finish();
    if (const std::exception_ptr failure = cells_->TakerError()) {
        saved_ = true;
        writer_.join();
        std::rethrow_exception(failure);
    }
}

void SheetStream::WriteNumber(int row, int column, double value, const std::string& numberFormat) {
    int format = -1;
    if (!numberFormat.empty()) {
        const auto [at, added] = formatIds_.try_emplace(numberFormat, static_cast<int>(formatIds_.size()));
        if (added)
            Add({Cell::Kind::Format, 0, 0, 0, -1, numberFormat});
        format = at->second;
    }
    Add({Cell::Kind::Number, row, column, value, format, {}});
}

void SheetStream::WriteDateTime(int row, int column, double days) {
    Add({Cell::Kind::DateTime, row, column, days, -1, {}});
}

void SheetStream::WriteText(int row, int column, const std::string& text) {
    Add({Cell::Kind::Text, row, column, 0, -1, text});
}

void SheetStream::SetColumnWidth(int column, double width) {
    Add({Cell::Kind::Width, 0, column, width, -1, {}});
}

void SheetStream::Save() {
    if (saved_)
        throw std::runtime_error(detail::Failure(path_, "a planilha já foi gravada"));
    Hand(true);
    saved_ = true;
    writer_.join();
    if (const std::exception_ptr failure = cells_->TakerError())
        std::rethrow_exception(failure);
}

} // namespace xlsx
