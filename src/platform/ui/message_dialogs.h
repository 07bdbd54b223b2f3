#pragma once

#include <QMessageBox>
#include <QString>

namespace ui {

enum class MessageType { Information, Warning, Error, Confirmation };

// Typed message dialog with a button set; returns the button pressed. One place so that tests can
// answer every message by finding the active modal widget.
QMessageBox::StandardButton MessageDlg(const QString& text, MessageType type,
                                       QMessageBox::StandardButtons buttons = QMessageBox::Ok);

// Message box with a ".:: caption ::." frame.
QMessageBox::StandardButton CaptionMessageBox(const QString& text, const QString& caption,
                                              QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                              QMessageBox::Icon icon = QMessageBox::NoIcon);

} // namespace ui
