#pragma once

namespace xlsx::detail {

// The workbook library prints its own diagnostics ("[ERROR][packager.c:...]") on standard error when a
// write fails; the user is told the failure by this system's own message instead. While any object
// lives, standard error goes nowhere; the last one to go gives it back. Whatever else the process prints
// on standard error meanwhile is lost too, so it lives only across the library's calls.
class LibraryMessagesSilenced {
public:
    LibraryMessagesSilenced();
    ~LibraryMessagesSilenced();
    LibraryMessagesSilenced(const LibraryMessagesSilenced&) = delete;
    LibraryMessagesSilenced& operator=(const LibraryMessagesSilenced&) = delete;
};

} // namespace xlsx::detail
