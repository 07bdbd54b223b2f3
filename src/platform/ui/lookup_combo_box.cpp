/*
 * Holds the key separately from the list's current index, so it survives a list without it.
 */
#include "lookup_combo_box.h"

namespace ui {

LookupComboBox::LookupComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    connect(this, &QComboBox::activated, this, [this](int index) {
        // Stored before the signal so that slots read the new key; activated fires for user
        // choices, not for SetKeyValue.
        key_ = itemData(index);
        emit RowChosen(index);
    });
}

void LookupComboBox::SetRows(const QList<QPair<QVariant, QString>>& rows) {
    clear();
    for (const auto& [key, text] : rows)
        addItem(text, key);
    // clear() leaves key_ untouched, so it is looked up again among the new rows.
    SetKeyValue(key_);
}

void LookupComboBox::SetKeyValue(const QVariant& key) {
    key_ = key;
    setCurrentIndex(RowOfKey());
}

int LookupComboBox::RowOfKey() const {
    if (!key_.isValid() || key_.isNull())
        return -1;
    for (int i = 0; i < count(); ++i)
        if (itemData(i) == key_)
            return i;
    return -1;
}

} // namespace ui
