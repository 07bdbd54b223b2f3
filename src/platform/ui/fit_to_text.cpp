/*
 * Widens controls to suit the current font, with the designed width as the lower limit.
 */
#include "fit_to_text.h"

#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWidget>

#include <algorithm>

namespace ui {

int ComboBoxWidthForItems(const QComboBox& box, int designedWidth) {
    int longest = 0;
    for (int i = 0; i < box.count(); ++i)
        longest = std::max(longest, box.fontMetrics().horizontalAdvance(box.itemText(i)));
    QStyleOptionComboBox option;
    option.initFrom(&box);
    // This is the content size alone; the style adds its frame and arrow to it.
    const QSize text(longest + 4, box.fontMetrics().height());
    return std::max(designedWidth,
                    box.style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, &box).width());
}

void RowOfControls(std::initializer_list<QWidget*> controls, int left, int designedWidth, int gap) {
    for (QWidget* control : controls) {
        const int width = std::max(designedWidth, control->sizeHint().width());
        control->setGeometry(left, control->y(), width, control->height());
        // From left 10 with width 80 and gap 6, the next control starts at 96.
        left += width + gap;
    }
}

} // namespace ui
