/*
 * Points descriptor 2 at /dev/null for the first living object and restores it with the last,
 * counting them under a mutex.
 */
#include "library_messages.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

namespace xlsx::detail {

namespace {

std::mutex silenceMutex;
int silencers = 0;           // under silenceMutex
int savedStandardError = -1; // under silenceMutex

} // namespace

LibraryMessagesSilenced::LibraryMessagesSilenced() {
    std::lock_guard lock(silenceMutex);
    if (silencers++ > 0)
        return;
    // Text still buffered belongs to the real standard error.
    std::fflush(stderr);
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere < 0)
        return;
    // Numbered 3 or higher, the copy cannot take a standard descriptor's place.
    savedStandardError = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (savedStandardError >= 0)
        dup2(nowhere, STDERR_FILENO);
    close(nowhere);
}

LibraryMessagesSilenced::~LibraryMessagesSilenced() {
    std::lock_guard lock(silenceMutex);
    // A saved descriptor of -1 means nothing was redirected.
    if (--silencers > 0 || savedStandardError < 0)
        return;
    std::fflush(stderr);
    dup2(savedStandardError, STDERR_FILENO);
    close(savedStandardError);
    savedStandardError = -1;
}

} // namespace xlsx::detail
