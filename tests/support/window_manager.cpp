/*
 * Runs openbox for a test and checks windows from outside Qt, by asking the X server directly.
 * Each query opens its own short-lived X11 connection, so it reports what the server holds rather
 * than what Qt believes. Minimising is only a request: the manager acts on it later, and the state
 * queries show when it has.
 */
#include "window_manager.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "modal_helpers.h"

namespace ctbtest {

namespace {

struct X11 {
    xcb_connection_t* connection;
    xcb_window_t root = XCB_WINDOW_NONE;
    X11() : connection(xcb_connect(nullptr, nullptr)) {
        // xcb_connect returns a connection object even on failure, so the error has to be asked
        // for.
        if (xcb_connection_has_error(connection))
            throw std::runtime_error("no X11 display");
        root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    }
    ~X11() { xcb_disconnect(connection); }
    xcb_atom_t Atom(const char* name) const {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t value = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(reply);
        return value;
    }
    // The first 32-bit value of a property, or -1 without one.
    long Cardinal(xcb_window_t window, const char* property) const {
        const xcb_atom_t atom = Atom(property);
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, atom, XCB_ATOM_ANY, 0, 1), nullptr);
        long value = -1;
        // A missing property comes back with length 0 and leaves -1. Callers testing for > 0 thus
        // treat absent and zero alike.
        if (reply && xcb_get_property_value_length(reply) >= 4)
            value = static_cast<long>(*static_cast<std::uint32_t*>(xcb_get_property_value(reply)));
        std::free(reply);
        return value;
    }
};

// Goes up to the top-level window, the one a manager handles; winId creates the native window if
// there is none yet.
xcb_window_t WindowOf(QWidget* widget) {
    return static_cast<xcb_window_t>(widget->window()->winId());
}

} // namespace

RunningWindowManager::RunningWindowManager() : process_(std::make_unique<QProcess>()) {
    // On another platform, or when openbox cannot start, the object exists without a manager, so
    // tests need to ask Running().
    if (QGuiApplication::platformName() != "xcb")
        return;
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->start("openbox", {});
    if (!process_->waitForStarted())
        return;
    // Taken once the manager names itself on the root window.
    WaitUntil([] {
        X11 x;
        return x.Cardinal(x.root, "_NET_SUPPORTING_WM_CHECK") > 0;
    });
}

RunningWindowManager::~RunningWindowManager() {
    if (process_->state() != QProcess::NotRunning) {
        process_->terminate();
        process_->waitForFinished();
    }
}

bool RunningWindowManager::Running() const {
    // Checked first, so that no X11 connection is tried, and no exception thrown, where the
    // manager was never started.
    if (process_->state() != QProcess::Running)
        return false;
    X11 x;
    return x.Cardinal(x.root, "_NET_SUPPORTING_WM_CHECK") > 0;
}

void WindowManagerMinimise(QWidget* widget) {
    X11 x;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = WindowOf(widget);
    event.type = x.Atom("WM_CHANGE_STATE");
    event.data.data32[0] = 3; // IconicState
    // The manager listens on the root window with these masks, so the event reaches it and not the
    // window itself.
    xcb_send_event(x.connection, 0, x.root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    // Waiting for a reply pushes the buffered event out and has the server process it before the
    // connection closes; otherwise it could be lost.
    std::free(xcb_get_input_focus_reply(x.connection, xcb_get_input_focus(x.connection), nullptr));
}

bool MinimisedByTheWindowManager(QWidget* widget) {
    X11 x;
    // 3 is IconicState. A window without WM_STATE gives -1 and so counts as not minimised.
    return x.Cardinal(WindowOf(widget), "WM_STATE") == 3;
}

bool MappedOnTheScreen(QWidget* widget) {
    X11 x;
    xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(
        x.connection, xcb_get_window_attributes(x.connection, WindowOf(widget)), nullptr);
    // Viewable needs the window and all its ancestors mapped, so a window inside an unmapped frame
    // gives false. One covered by others still gives true.
    const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(reply);
    return viewable;
}

} // namespace ctbtest
