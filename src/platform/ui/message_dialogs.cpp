/*
 * Both entry points end in one helper that runs a modal box and blocks until it is answered; they
 * differ only in how caption and icon are chosen.
 */
#include "message_dialogs.h"

#include <QApplication>

namespace ui {

namespace {

QMessageBox::StandardButton Run(QMessageBox::Icon icon, const QString& caption, const QString& text,
                                QMessageBox::StandardButtons buttons) {
    // With no active window the parent is null and the box stands on its own.
    QMessageBox box(icon, caption, text, buttons, QApplication::activeWindow());
    box.setObjectName("MessageDlg");
    // exec() gives the pressed standard button as an int, so the cast holds while only standard
    // buttons are added.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

QMessageBox::StandardButton MessageDlg(const QString& text, MessageType type,
                                       QMessageBox::StandardButtons buttons) {
    switch (type) {
    case MessageType::Information:
        return Run(QMessageBox::Information, "Informação", text, buttons);
    case MessageType::Warning:
        return Run(QMessageBox::Warning, "Aviso", text, buttons);
    case MessageType::Error:
        return Run(QMessageBox::Critical, "Erro", text, buttons);
    case MessageType::Confirmation:
        return Run(QMessageBox::Question, "Confirmação", text, buttons);
    }
    // Reached only by a value outside the enumerators; no box is shown.
    return QMessageBox::NoButton;
}

QMessageBox::StandardButton CaptionMessageBox(const QString& text, const QString& caption,
                                              QMessageBox::StandardButtons buttons, QMessageBox::Icon icon) {
    return Run(icon, ".:: " + caption + " ::.", text, buttons);
}

} // namespace ui
