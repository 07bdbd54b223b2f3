#pragma once

// What both workbook writers share about the library under them: their messages, which of its failures
// come from writing the file, and the C number format it needs.
#include <xlsxwriter.h>

#include <clocale>
#include <locale.h>
#include <map>
#include <string>

#include "platform/files/replacement_file.h"

namespace xlsx::detail {

inline std::string Failure(const std::string& path, const std::string& reason) {
    return files::WriteFailureMessage(path, reason);
}

// The writer's failures that come from writing its file (or its own scratch files): a full disk shows
// in them as well as in any other.
inline bool FailedToWrite(lxw_error error) {
    switch (error) {
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return true;
    default:
        return false;
    }
}

// A workbook's number formats, one per format code, made the first time a cell asks for it; the
// general format (an empty code) is none.
class NumberFormats {
public:
    explicit NumberFormats(lxw_workbook* book) : book_(book) {}
    lxw_format* For(const std::string& code) {
        if (code.empty())
            return nullptr;
        lxw_format*& f = made_[code];
        if (!f) {
            f = workbook_add_format(book_);
            format_set_num_format(f, code.c_str());
        }
        return f;
    }

private:
    lxw_workbook* book_;
    std::map<std::string, lxw_format*> made_;
};

// The writer prints numbers (cells, margins) with the C library, which follows the locale: under a
// Brazilian locale "2.5" would come out as "2,5" and spoil the file. While an object lives, this thread
// formats numbers the C way; other threads are untouched.
class CNumbersOnThisThread {
public:
    CNumbersOnThisThread() : c_(newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr))) {
        if (c_)
            previous_ = uselocale(c_);
    }
    ~CNumbersOnThisThread() {
        if (c_) {
            uselocale(previous_);
            freelocale(c_);
        }
    }
    CNumbersOnThisThread(const CNumbersOnThisThread&) = delete;
    CNumbersOnThisThread& operator=(const CNumbersOnThisThread&) = delete;

private:
    locale_t c_;
    locale_t previous_ = nullptr;
};

} // namespace xlsx::detail
