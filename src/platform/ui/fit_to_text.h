#pragma once

#include <initializer_list>

class QComboBox;
class QWidget;

namespace ui {

// Window sizes are designed at 96 dpi; this platform's fonts may need more. The width a list box needs to
// show its longest item whole, as its style draws the box (frame, margins, arrow), and never less than the
// width it was designed with.
int ComboBoxWidthForItems(const QComboBox& box, int designedWidth);

// Lays `controls` out in a row from `left`, `gap` apart, each as wide as designed or as its text needs at
// this font, whichever is more; their tops and heights stay.
void RowOfControls(std::initializer_list<QWidget*> controls, int left, int designedWidth, int gap);

} // namespace ui
