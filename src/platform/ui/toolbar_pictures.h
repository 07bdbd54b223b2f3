#pragma once

#include <QIcon>

namespace ui {

// The pictures of the window library's toolbar buttons. They are drawn rather than shipped, so they stay
// sharp at any screen scale.
enum class Picture { None, Exit, Print, View, Search, Details, Chart, Ok, Cancel, Table, Send, Export, Save };

QIcon ToolbarPicture(Picture picture);

} // namespace ui
