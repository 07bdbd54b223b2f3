#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

namespace ctbtest {

// What the X server shows in `area` of the screen, read by another client with GetImage on the root
// window: the server's own pixels, not a painting of the widget into memory. X11 displays only; a null
// image elsewhere.
//
// Not through xwd: its reading of the root, which composes the picture window by window through each
// one's colour map, gives solid black for the toolkit's dialogs stacked over another window of the same
// program, where the server shows them drawn.
QImage ScreenPixels(const QRect& area);

// How the screen shows `window` (its client area) against how the window paints itself: the share of
// pixels that differ (0 to 1), and the number of distinct colours the screen shows there.
struct OnScreen {
    double differing = 1.0;
    int colours = 0;
};
OnScreen CompareWithScreen(QWidget* window);

// Runs the event loop until the screen shows `window` as it paints itself (all but a few pixels, such
// as a blinking caret) in more than two colours; what it showed last.
OnScreen WaitUntilOnScreen(QWidget* window);

} // namespace ctbtest
