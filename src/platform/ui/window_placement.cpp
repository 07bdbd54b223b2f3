/*
 * Moves the window's corner half its size back from the centre; without a screen nothing moves.
 */
#include "window_placement.h"

#include <QScreen>
#include <QWidget>

namespace ui {

void CentreOnScreen(QWidget& window) {
    if (QScreen* s = window.screen())
        window.move(s->availableGeometry().center() - QPoint(window.width() / 2, window.height() / 2));
}

} // namespace ui
