/*
 * Picks the window manager's close message out of the raw X11 event stream and passes the matching
 * top-level widget to the callback. The constructor looks up two atoms and installs the filter
 * only if both exist; nativeEventFilter then compares client messages with them.
 */
#include "close_requests.h"

#include <QApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace ui {

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    // The argument 1 asks for an existing atom only, so a name not yet interned yields
    // XCB_ATOM_NONE.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

} // namespace

CloseRequests::CloseRequests(std::function<bool(QWidget*)> heard) : heard_(std::move(heard)) {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    protocols_ = Atom(x11->connection(), "WM_PROTOCOLS");
    deleteWindow_ = Atom(x11->connection(), "WM_DELETE_WINDOW");
    if (protocols_ != XCB_ATOM_NONE && deleteWindow_ != XCB_ATOM_NONE)
        qApp->installNativeEventFilter(this);
}

CloseRequests::~CloseRequests() {
    if (qApp)
        qApp->removeNativeEventFilter(this);
}

bool CloseRequests::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by another client, so it is masked off: 0xA1 becomes 0x21, a
    // client message.
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* client = static_cast<const xcb_client_message_event_t*>(message);
    if (client->type != protocols_ || client->format != 32 || client->data.data32[0] != deleteWindow_)
        return false;
    // internalWinId reads the id without creating a native window, which winId could do.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->internalWinId() == static_cast<WId>(client->window))
            return heard_(window);
    return false;
}

} // namespace ui
