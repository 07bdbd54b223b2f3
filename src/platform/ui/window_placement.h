#pragma once

class QWidget;

namespace ui {

// Puts the window in the middle of the screen it is on (its available area, without panels).
void CentreOnScreen(QWidget& window);

} // namespace ui
