#include "module_application.h"

#include <QCoreApplication>

namespace module {

namespace {
std::unique_ptr<ModuleApplication>& Holder() {
    static std::unique_ptr<ModuleApplication> app;
    return app;
}
} // namespace

// A child of the process's Qt application, so the host can find the module's objects by name.
ModuleApplication::ModuleApplication() : QObject(QCoreApplication::instance()) {
    setObjectName("ModuleApplication");
}

// The application window has no Qt parent (it is a top-level window); it goes with its owner.
ModuleApplication::~ModuleApplication() {
    delete window_.data();
}

ModuleApplication& ModuleApplication::Instance() {
    if (!Holder()) {
        Holder().reset(new ModuleApplication());
        // The Qt application must not delete it behind our back.
        QObject::connect(Holder().get(), &QObject::destroyed, [] { (void)Holder().release(); });
    }
    return *Holder();
}

void ModuleApplication::Destroy() {
    if (Holder())
        Holder()->setParent(nullptr);
    Holder().reset();
}

QWidget* ModuleApplication::ApplicationWindow() {
    if (!window_) {
        window_ = new QWidget(nullptr, Qt::Window);
        window_->setObjectName("ApplicationWindow");
        window_->setAttribute(Qt::WA_DontShowOnScreen);
    }
    return window_;
}

} // namespace module
