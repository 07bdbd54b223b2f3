#pragma once

#include <QDate>
#include <QLineEdit>

#include <optional>

namespace ui {

// Date editor with masked input ("dd/mm/yyyy"); it may be left empty, so a caller can tell "no date"
// from a date. The text shown is what the user typed, in day/month/year order.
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
};

} // namespace ui
