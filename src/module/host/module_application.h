#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace module {

// The module's own application object: owner of the module-wide objects and of the (hidden)
// application window under which the module's windows live.
class ModuleApplication : public QObject {
    Q_OBJECT
public:
    static ModuleApplication& Instance();
    static void Destroy();

    // Created on first use, never shown.
    QWidget* ApplicationWindow();
    bool HasApplicationWindow() const { return !window_.isNull(); }

private:
    ModuleApplication();
    QPointer<QWidget> window_;
};

} // namespace module
