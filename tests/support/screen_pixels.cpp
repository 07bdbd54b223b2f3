/*
 * Checks that a window has really reached the X server's screen, by comparing the server's pixels
 * with a fresh painting of the widget. ScreenPixels reads the root window over a short-lived
 * connection, CompareWithScreen counts the differences, and WaitUntilOnScreen repeats that while
 * the event loop runs. Whatever prevents a comparison leaves the default OnScreen, which counts as
 * not shown.
 */
#include "screen_pixels.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSet>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

#include "modal_helpers.h"

namespace ctbtest {

namespace {

struct XcbConnection {
    xcb_connection_t* connection = nullptr;
    xcb_screen_t* screen = nullptr;
    XcbConnection() {
        int number = 0;
        connection = xcb_connect(nullptr, &number);
        // The screen stays null, which callers test; the destructor still has to release the
        // failed connection.
        if (xcb_connection_has_error(connection))
            return;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
        // The display name selects the screen: ":0.1" gives number 1, so one step from the first.
        for (int i = 0; i < number && it.rem; ++i)
            xcb_screen_next(&it);
        screen = it.data;
    }
    ~XcbConnection() { xcb_disconnect(connection); }
};

} // namespace

QImage ScreenPixels(const QRect& area) {
    if (QGuiApplication::platformName() != "xcb" || area.isEmpty())
        return {};
    XcbConnection x;
    if (!x.screen || x.screen->root_depth != 24)
        return {};
    xcb_get_image_cookie_t cookie =
        xcb_get_image(x.connection, XCB_IMAGE_FORMAT_Z_PIXMAP, x.screen->root, static_cast<int16_t>(area.x()),
                      static_cast<int16_t>(area.y()), static_cast<uint16_t>(area.width()),
                      static_cast<uint16_t>(area.height()), ~0u);
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
        xcb_get_image_reply(x.connection, cookie, nullptr), &std::free);
    // The server refuses an area that reaches beyond the root window, which ends here as a null
    // image.
    if (!reply)
        return {};
    // 24 bits of colour in 32-bit pixels, as this test display (and the toolkit's images) hold them.
    const QImage pixels(xcb_get_image_data(reply.get()), area.width(), area.height(), area.width() * 4,
                        QImage::Format_RGB32);
    // The image above only borrows the reply's memory, which is freed on return, so the caller
    // needs a deep copy.
    return pixels.copy();
}

OnScreen CompareWithScreen(QWidget* window) {
    OnScreen seen;
    if (!window || !window->isVisible())
        return seen;
    const QImage painted = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage screen = ScreenPixels(QRect(window->mapToGlobal(QPoint(0, 0)), window->size()));
    // Sizes differ when the toolkit scales: at a pixel ratio of 2 the grab is twice as wide and
    // high as the area.
    if (screen.isNull() || screen.size() != painted.size())
        return seen;
    qsizetype differing = 0;
    QSet<QRgb> colours;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x) {
            // Only the 24 colour bits count; the top byte is masked off on both sides.
            const QRgb pixel = screen.pixel(x, y) & 0xffffff;
            colours.insert(pixel);
            if (pixel != (painted.pixel(x, y) & 0xffffff))
                ++differing;
        }
    seen.differing = static_cast<double>(differing) / (static_cast<double>(screen.width()) * screen.height());
    seen.colours = static_cast<int>(colours.size());
    return seen;
}

OnScreen WaitUntilOnScreen(QWidget* window) {
    OnScreen seen;
    WaitUntil([&] {
        seen = CompareWithScreen(window);
        // For 200 x 100 pixels, 150 differing give 0.0075 and pass, 200 give 0.01 and do not. The
        // colour count keeps a still blank window from passing. After a timeout the last
        // comparison is returned, so callers must check it.
        return seen.differing < 0.01 && seen.colours > 2;
    });
    return seen;
}

} // namespace ctbtest
