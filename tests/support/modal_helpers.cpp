/*
 * Lets a test act on a window whose own event loop blocks the test: the answer is set up before
 * the step that opens the window, and a 5 ms timer owned by the application polls until the window
 * is there. Both WhenModal forms and CloseNextModal share one polling loop over the active modal
 * widget, while When polls a condition of the caller's. A timer runs its action once and then
 * goes, so the application object must exist first.
 */
#include "modal_helpers.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtCore/qtestsupport_core.h>

#include <gtest/gtest.h>

namespace ctbtest {

namespace {
const char* const kPendingAnswer = "ctbtest-pending-modal-answer";
} // namespace

void When(std::function<bool()> ready, std::function<void()> then) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, ready, then] {
        if (!ready())
            return;
        // Stopped before the action runs, since the action may spin an event loop in which a live
        // timer would fire again. The timer is still emitting its signal here, hence deleteLater.
        timer->stop();
        timer->deleteLater();
        then();
    });
    timer->start();
}

namespace {
// Drawn or not: a run's progress window is modal from the run's start and drawn only once it lasts.
bool IsAnyProgressWindow(const QWidget* widget) {
    return widget && widget->objectName() == QLatin1String("F_Progresso");
}
} // namespace

bool WaitUntil(const std::function<bool()>& ready) {
    return QTest::qWaitFor(ready, 60000);
}

void WhenModal(std::function<void(QWidget*)> answer) {
    WhenModal([](QWidget* modal) { return !IsAnyProgressWindow(modal); }, std::move(answer));
}

bool IsProgressWindow(const QWidget* widget) {
    return IsAnyProgressWindow(widget) && !widget->testAttribute(Qt::WA_DontShowOnScreen);
}

void WhenModal(std::function<bool(QWidget*)> wanted, std::function<void(QWidget*)> answer) {
    auto* timer = new QTimer(qApp);
    // The name is how ForgetPendingModalAnswers finds this timer; those of When carry none and
    // outlive that call.
    timer->setObjectName(kPendingAnswer);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, wanted, answer] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !wanted(modal))
            return;
        timer->stop();
        timer->deleteLater();
        // Turns null if the answer destroys the window, so the check after it touches no dead
        // widget.
        QPointer<QWidget> guard(modal);
        answer(modal);
        // An answer that failed half-way would leave the window waiting for ever: close it, so that the
        // test ends with its failure instead of hanging.
        if (::testing::Test::HasFailure() && guard && QApplication::activeModalWidget() == guard.data()) {
            if (auto* dialog = qobject_cast<QDialog*>(guard.data()))
                dialog->reject();
            else
                guard->close();
        }
    });
    timer->start();
}

void ForgetPendingModalAnswers() {
    for (QTimer* timer : qApp->findChildren<QTimer*>(kPendingAnswer, Qt::FindDirectChildrenOnly)) {
        timer->stop();
        delete timer;
    }
}

void CloseNextModal(QString* seenText, QString* seenClass) {
    WhenModal([seenText, seenClass](QWidget* modal) {
        if (seenClass)
            *seenClass = modal->metaObject()->className();
        // Tested before QDialog, which a message box also is: the other branch would record its
        // title instead of its text.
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
