#include "date_edit.h"

namespace ui {

DateEdit::DateEdit(QWidget* parent) : QLineEdit(parent) {
    setInputMask("99/99/9999;_");
    clear();
}

bool DateEdit::IsEmpty() const {
    QString digits = text();
    digits.remove('/').remove('_').remove(' ');
    return digits.isEmpty();
}

std::optional<QDate> DateEdit::Date() const {
    QDate date = QDate::fromString(text(), "dd/MM/yyyy");
    if (!date.isValid())
        return std::nullopt;
    return date;
}

void DateEdit::SetDate(const std::optional<QDate>& date) {
    if (date)
        setText(date->toString("dd/MM/yyyy"));
    else
        clear();
}

QString DateEdit::DisplayText() const {
    return IsEmpty() ? QString() : text();
}

} // namespace ui
