#pragma once

#include <QDate>
#include <QLineEdit>

#include <optional>

namespace ui {

// Date editor with masked input ("dd/mm/yyyy"); it may be left empty, so a caller can tell "no date"
// from a date. The text shown is what the user typed, in day/month/year order. A text that is not a
// calendar date (31/02/2024, or half typed) is refused where it is typed, as a date editor does: leaving
// the editor says so and brings the user back to it.
class DateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);

    // The date, or none when the field is empty or not a valid calendar date.
    std::optional<QDate> Date() const;
    void SetDate(const std::optional<QDate>& date);
    bool IsEmpty() const;
    // The text as displayed (what a report header prints).
    QString DisplayText() const;
    // True when the editor is empty or holds a calendar date; otherwise tells the user (the platform's
    // invalid date message), selects the text and returns false.
    bool Validate();

    static QString InvalidDateMessage(const QString& text);

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool validating_ = false;
};

} // namespace ui
