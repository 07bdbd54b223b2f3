#pragma once

#include <QWidget>

namespace ctbtest {

// Input delivered as the windowing system delivers it (through the platform's event queue, spontaneous,
// with the toolkit's own shortcut, mnemonic, modality and close handling), not sent to a widget as
// QTest does. Each call returns once the toolkit has handled the event.

// A key press and release on the window of `widget`, as typed while that window has the focus.
void PlatformKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// The window manager asks the window of `widget` to close (its title bar's close button).
void PlatformClose(QWidget* widget);
// The window system minimises the window of `widget`, or restores it from minimised.
void PlatformMinimise(QWidget* widget);
void PlatformRestore(QWidget* widget);
// The window manager's close request (WM_DELETE_WINDOW, as the title bar's close button sends it) for the
// window of `widget`, sent by another X11 client as a window manager would. X11 displays only; the event
// arrives through this process's event loop.
void WindowManagerClose(QWidget* widget);
// A mouse click on `widget` at `position` (its centre when none), through the window system.
void PlatformClick(QWidget* widget, QPoint position = {-1, -1});

} // namespace ctbtest
