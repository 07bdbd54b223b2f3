#include "platform_input.h"

#include <QCoreApplication>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace ctbtest {

namespace {

using Sync = QWindowSystemInterface::SynchronousDelivery;

QWindow* WindowOf(QWidget* widget) {
    QWidget* top = widget->window();
    top->winId();
    return top->windowHandle();
}

QString TextOf(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier))
        return {};
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return QString(QChar('a' + (key - Qt::Key_A)));
    if (key == Qt::Key_Escape)
        return QString(QChar(0x1b));
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return QStringLiteral("\r");
    return {};
}

} // namespace

void PlatformKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWindow* window = WindowOf(widget);
    const QString text = TextOf(key, modifiers);
    QWindowSystemInterface::handleKeyEvent<Sync>(window, QEvent::KeyPress, key, modifiers, text);
    QWindowSystemInterface::handleKeyEvent<Sync>(window, QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::processEvents();
}

void PlatformClose(QWidget* widget) {
    QWindowSystemInterface::handleCloseEvent<Sync>(WindowOf(widget));
    QCoreApplication::processEvents();
}

void PlatformMinimise(QWidget* widget) {
    QWindowSystemInterface::handleWindowStateChanged<Sync>(WindowOf(widget), Qt::WindowMinimized);
    QCoreApplication::processEvents();
}

void PlatformRestore(QWidget* widget) {
    QWindowSystemInterface::handleWindowStateChanged<Sync>(WindowOf(widget), Qt::WindowNoState);
    QCoreApplication::processEvents();
}

void PlatformClick(QWidget* widget, QPoint position) {
    if (position == QPoint(-1, -1))
        position = widget->rect().center();
    QWindow* window = WindowOf(widget);
    const QPointF local = widget->mapTo(widget->window(), position);
    const QPointF global = widget->mapToGlobal(position);
    QWindowSystemInterface::handleMouseEvent<Sync>(window, local, global, Qt::LeftButton, Qt::LeftButton,
                                                   QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<Sync>(window, local, global, Qt::NoButton, Qt::LeftButton,
                                                   QEvent::MouseButtonRelease);
    QCoreApplication::processEvents();
}

} // namespace ctbtest
