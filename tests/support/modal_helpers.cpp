#include "modal_helpers.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>

namespace ctbtest {

void WhenModal(std::function<void(QWidget*)> answer) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        timer->stop();
        timer->deleteLater();
        answer(modal);
    });
    timer->start();
}

void CloseNextModal(QString* seenText, QString* seenClass) {
    WhenModal([seenText, seenClass](QWidget* modal) {
        if (seenClass)
            *seenClass = modal->metaObject()->className();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (seenText)
                *seenText = box->text();
            box->done(QMessageBox::Ok);
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            if (seenText)
                *seenText = dialog->windowTitle();
            dialog->reject();
        } else {
            modal->close();
        }
    });
}

} // namespace ctbtest
