#pragma once

#include <QIcon>
#include <QPixmap>

namespace ui {

// The pictures of the window library's toolbar buttons. They are drawn rather than shipped, so they stay
// sharp at any screen scale.
enum class Picture {
    None,
    Exit,
    Print,
    View,
    Search,
    Details,
    Chart,
    Ok,
    Cancel,
    Table,
    Send,
    Export,
    Save,
    Pages
};

QIcon ToolbarPicture(Picture picture);
// The same picture, 32 pixels square, for buttons that paint it themselves.
QPixmap ToolbarPixmap(Picture picture);

} // namespace ui
