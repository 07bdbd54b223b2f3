/*
 * Feeds key, mouse, close and window state events into Qt at the point where its platform plugin
 * would, addressed to the native window behind a widget. Delivery is synchronous, so handlers have
 * run when the call returns, and processEvents then runs what they posted. WindowManagerClose
 * takes another path: it sends a real X11 message over a connection of its own, and the caller
 * must run the event loop to see its effect.
 */
#include "platform_input.h"

#include <QCoreApplication>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace ctbtest {

namespace {

using Sync = QWindowSystemInterface::SynchronousDelivery;

QWindow* WindowOf(QWidget* widget) {
    QWidget* top = widget->window();
    // Called for its side effect: it creates the native window if there is none yet, and until
    // then windowHandle() can be null.
    top->winId();
    return top->windowHandle();
}

QString TextOf(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    // Ctrl and Alt combinations carry no text, so they act as shortcuts and type nothing.
    // Otherwise a letter is found by its offset: Key_C gives 'a' + 2, "c".
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier))
        return {};
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return QString(QChar('a' + (key - Qt::Key_A)));
    if (key == Qt::Key_Escape)
        return QString(QChar(0x1b));
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return QStringLiteral("\r");
    return {};
}

} // namespace

void PlatformKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWindow* window = WindowOf(widget);
    const QString text = TextOf(key, modifiers);
    QWindowSystemInterface::handleKeyEvent<Sync>(window, QEvent::KeyPress, key, modifiers, text);
    QWindowSystemInterface::handleKeyEvent<Sync>(window, QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::processEvents();
}

void PlatformClose(QWidget* widget) {
    QWindowSystemInterface::handleCloseEvent<Sync>(WindowOf(widget));
    QCoreApplication::processEvents();
}

void PlatformMinimise(QWidget* widget) {
    QWindowSystemInterface::handleWindowStateChanged<Sync>(WindowOf(widget), Qt::WindowMinimized);
    QCoreApplication::processEvents();
}

void PlatformRestore(QWidget* widget) {
    QWindowSystemInterface::handleWindowStateChanged<Sync>(WindowOf(widget), Qt::WindowNoState);
    QCoreApplication::processEvents();
}

void WindowManagerClose(QWidget* widget) {
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    // xcb_connect reports failure through the connection's state, not through null, and even a
    // failed connection has to be disconnected.
    if (xcb_connection_has_error(x)) {
        xcb_disconnect(x);
        throw std::runtime_error("no X11 display");
    }
    auto atom = [x](const char* name) {
        // The 0 asks the server to create the atom if it does not exist. The reply belongs to the
        // caller, and a failed request gives XCB_ATOM_NONE.
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            x, xcb_intern_atom(x, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(reply);
        return value;
    };
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(widget->window()->winId());
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the message to the client that created the
    // window, which is this process.
    xcb_send_event(x, 0, event.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    // A round trip: the server has handled the request before this client goes.
    std::free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));
    xcb_disconnect(x);
}

void PlatformClick(QWidget* widget, QPoint position) {
    if (position == QPoint(-1, -1))
        position = widget->rect().center();
    QWindow* window = WindowOf(widget);
    // The event needs window coordinates. A widget of 80 x 20 at (10, 30) in its window has its
    // centre at (39, 9), which becomes (49, 39).
    const QPointF local = widget->mapTo(widget->window(), position);
    const QPointF global = widget->mapToGlobal(position);
    QWindowSystemInterface::handleMouseEvent<Sync>(window, local, global, Qt::LeftButton, Qt::LeftButton,
                                                   QEvent::MouseButtonPress);
    // The first button argument is the state after the event, so the release passes none held.
    QWindowSystemInterface::handleMouseEvent<Sync>(window, local, global, Qt::NoButton, Qt::LeftButton,
                                                   QEvent::MouseButtonRelease);
    QCoreApplication::processEvents();
}

} // namespace ctbtest
