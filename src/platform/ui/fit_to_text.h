#pragma once

class QComboBox;

namespace ui {

// Window sizes are designed at 96 dpi; this platform's fonts may need more. The width a list box needs to
// show its longest item whole, as its style draws the box (frame, margins, arrow), and never less than the
// width it was designed with.
int ComboBoxWidthForItems(const QComboBox& box, int designedWidth);

} // namespace ui
