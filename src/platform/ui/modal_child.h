#pragma once

#include <QPointer>

#include <utility>

namespace ui {

// A window made for one modal exchange and parented to another window. It lives on the heap, so that
// its parent may free it (the module going away while its loop runs frees every window, children with
// their parents), and this holder frees it when the exchange is over unless that already happened.
// Never a stack object under a heap parent: the parent would free it a second time.
template <class Window> class ModalChild {
public:
    template <class... Args>
    explicit ModalChild(Args&&... args) : window_(new Window(std::forward<Args>(args)...)) {}
    ~ModalChild() { delete window_.data(); }
    ModalChild(const ModalChild&) = delete;
    ModalChild& operator=(const ModalChild&) = delete;

    // Null once the window went with its parent.
    Window* get() const { return window_.data(); }
    Window* operator->() const { return window_.data(); }
    explicit operator bool() const { return !window_.isNull(); }

private:
    QPointer<Window> window_;
};

} // namespace ui
