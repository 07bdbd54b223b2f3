#pragma once

#include <QString>

#include "toolbar_pictures.h"

class QToolButton;
class QWidget;

namespace ui {

// A flat button of the window library's white toolbar strip: 65 x 26 at `left`, bold navy caption under
// its picture.
QToolButton* ToolbarButton(QWidget* parent, const char* name, int left, const QString& caption,
                           Picture picture = Picture::None);

} // namespace ui
