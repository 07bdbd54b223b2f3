#pragma once

#include <QProcess>
#include <QWidget>

#include <memory>

namespace ctbtest {

// A real window manager (openbox) on the test's X display, for the behaviour only a window manager
// brings: windows minimised together with the window they belong to, frames, stacking. Started by the
// constructor, which returns once the manager has taken the screen; stopped with the object.
class RunningWindowManager {
public:
    RunningWindowManager();
    ~RunningWindowManager();
    RunningWindowManager(const RunningWindowManager&) = delete;
    RunningWindowManager& operator=(const RunningWindowManager&) = delete;
    bool Running() const;

private:
    std::unique_ptr<QProcess> process_;
};

// Asks the window manager to minimise the window of `widget`, as its title bar's button does (the
// request another X11 client sends to the root window).
void WindowManagerMinimise(QWidget* widget);

// The window's state as the window manager keeps it (its WM_STATE): true when minimised.
bool MinimisedByTheWindowManager(QWidget* widget);
// True when the X server maps the window of `widget` on the screen (viewable).
bool MappedOnTheScreen(QWidget* widget);

} // namespace ctbtest
