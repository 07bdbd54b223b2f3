/*
 * Sends exceptions from window handlers to one process-wide handler, or to a message box while
 * none is installed. RunGuarded catches them and HandleException picks the destination.
 */
#include "exception_routing.h"

#include <QMessageBox>

#include "silent_abort.h"

namespace ui {

namespace {

ExceptionHandler& Installed() {
    // Built on first use, so a handler can be installed even during static initialisation.
    static ExceptionHandler handler;
    return handler;
}

} // namespace

void SetExceptionHandler(ExceptionHandler handler) {
    Installed() = std::move(handler);
}
void ClearExceptionHandler() {
    Installed() = nullptr;
}
bool HasExceptionHandler() {
    return static_cast<bool>(Installed());
}

void ShowRawException(QObject*, const std::exception& error) {
    QMessageBox box(QMessageBox::Critical, "Erro", QString::fromUtf8(error.what()), QMessageBox::Ok);
    box.exec();
}

void HandleException(QObject* sender, const std::exception& error) {
    // A failing handler must not take the event loop down with it.
    try {
        if (Installed())
            Installed()(sender, error);
        else
            ShowRawException(sender, error);
    } catch (...) {
    }
}

void RunGuarded(QObject* sender, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const SilentAbort&) {
    } catch (const std::exception& e) {
        HandleException(sender, e);
    } catch (...) {
        // A thrown value outside std::exception has no what() text, so a fixed message is wrapped
        // to suit the handler's signature.
        HandleException(sender, std::runtime_error("Unknown error"));
    }
}

} // namespace ui
