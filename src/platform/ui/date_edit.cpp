/*
 * Edits a date as masked text and converts it to and from QDate. Losing focus queues Validate,
 * which reports text that is no real date and returns the focus to the field.
 */
#include "date_edit.h"

#include <QFocusEvent>
#include <QTimer>

#include "message_dialogs.h"

namespace ui {

DateEdit::DateEdit(QWidget* parent) : QLineEdit(parent) {
    setInputMask("99/99/9999;_");
    clear();
}

bool DateEdit::IsEmpty() const {
    QString digits = text();
    // An untouched mask still leaves its slashes in text(), so only what remains without
    // separators and blanks counts as input.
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

QString DateEdit::InvalidDateMessage(const QString& text) {
    return QString("'%1' não é uma data válida.").arg(text);
}

bool DateEdit::Validate() {
    // The message box runs its own event loop, where another focus change can call Validate again;
    // the flag makes that nested call return true instead of opening a second box.
    if (IsEmpty() || Date() || validating_)
        return true;
    validating_ = true;
    // Resets the flag on leaving the function, even by an exception.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{validating_};
    MessageDlg(InvalidDateMessage(text()), MessageType::Error, QMessageBox::Ok);
    setFocus(Qt::OtherFocusReason);
    selectAll();
    return false;
}

void DateEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A window going inactive (another program, a menu) is not leaving the editor.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    // After the focus has moved: the message box must not open inside the focus change.
    QTimer::singleShot(0, this, [this] {
        // The user may have come back, or the editor may have been hidden, before the timer fired.
        if (!hasFocus() && isVisible())
            Validate();
    });
}

QString DateEdit::DisplayText() const {
    return IsEmpty() ? QString() : text();
}

} // namespace ui
