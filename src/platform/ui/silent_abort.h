#pragma once

#include <exception>

namespace ui {

// Ends a user action without any message: the event guard drops it. Windows raise it right after
// showing their own message box.
class SilentAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

[[noreturn]] inline void Abort() {
    throw SilentAbort();
}

} // namespace ui
