#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

namespace ui {

// While a run waits behind its modal progress window, the toolkit drops the window manager's close
// requests for every other window of the process (they are blocked). This filter hears them first, on the
// X11 platform, so that a close request during a run stops the run instead of going unheard: `heard` is
// called with the window the user asked to close, and returns true when it took the request (the toolkit
// then never sees it). Elsewhere (the offscreen platform) it hears nothing.
class CloseRequests : public QAbstractNativeEventFilter {
public:
    explicit CloseRequests(std::function<bool(QWidget* window)> heard);
    ~CloseRequests() override;
    CloseRequests(const CloseRequests&) = delete;
    CloseRequests& operator=(const CloseRequests&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::function<bool(QWidget*)> heard_;
    unsigned protocols_ = 0;
    unsigned deleteWindow_ = 0;
};

} // namespace ui
