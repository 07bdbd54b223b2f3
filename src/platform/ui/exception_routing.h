#pragma once

#include <QObject>

#include <exception>
#include <functional>

namespace ui {

// Where exceptions of window handlers end up: the application's exception handler. Until someone
// installs a handler the raw text is shown in a plain message box.
using ExceptionHandler = std::function<void(QObject* sender, const std::exception& error)>;

void SetExceptionHandler(ExceptionHandler handler);
void ClearExceptionHandler();
bool HasExceptionHandler();
void HandleException(QObject* sender, const std::exception& error);
// The handler used when none is installed.
void ShowRawException(QObject* sender, const std::exception& error);

// Runs one window handler so that no exception crosses the event loop: a silent abort is dropped,
// anything else goes to the application's exception handler.
void RunGuarded(QObject* sender, const std::function<void()>& handler);

// A slot-friendly wrapper: connect(button, &QPushButton::clicked, Guarded(this, [this]{ ... })).
template <typename F> auto Guarded(QObject* sender, F handler) {
    return [sender, handler](auto&&...) { RunGuarded(sender, handler); };
}

} // namespace ui
