#include "progress_run.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <exception>
#include <thread>
#include <utility>

#include "platform/db/connection.h"

namespace ui {

namespace {

// How often a stopped run asks again for its statements to stop, and how often an unattended listener
// hears the step while it lasts.
constexpr int kCancelAgainMs = 100;
constexpr int kListenerMs = 200;

bool IsUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

} // namespace

ProgressWindow::ProgressWindow(QWidget* owner, const QString& title) : QDialog(owner) {
    setObjectName("F_Progresso");
    setWindowTitle(title);
    setMinimumWidth(320);
    auto* layout = new QVBoxLayout(this);
    LabelEtapa = new QLabel(this);
    LabelEtapa->setObjectName("LabelEtapa");
    LabelEtapa->setAlignment(Qt::AlignCenter);
    layout->addWidget(LabelEtapa);
    B_Cancelar = new QPushButton("Cancelar", this);
    B_Cancelar->setObjectName("B_Cancelar");
    layout->addWidget(B_Cancelar, 0, Qt::AlignHCenter);
    connect(B_Cancelar, &QPushButton::clicked, this, &ProgressWindow::CancelRequested);
}

void ProgressWindow::SetStep(const QString& step) {
    LabelEtapa->setText(step);
}

void ProgressWindow::reject() {
    emit CancelRequested();
}

void ProgressWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    emit CancelRequested();
}

// Drops what the user does to any window but the progress window while the run's statements go on:
// what the user sees then behaves as behind a modal window, also before the progress window shows.
class ProgressRun::InputBlocker : public QObject {
public:
    explicit InputBlocker(ProgressRun& run) : run_(run) { qApp->installEventFilter(this); }
    ~InputBlocker() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!event->spontaneous() || !IsUserInput(event->type()))
            return false;
        ProgressWindow* window = run_.window_;
        if (window) {
            if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->window() == window)
                return false;
            if (watched == window->windowHandle())
                return false;
        }
        return true;
    }

private:
    ProgressRun& run_;
};

ProgressRun::ProgressRun(Settings settings) : settings_(std::move(settings)), owner_(settings_.owner) {
    if (!settings_.owner)
        return;
    inputBlocker_ = std::make_unique<InputBlocker>(*this);
    showTimer_ = std::make_unique<QTimer>();
    showTimer_->setSingleShot(true);
    QObject::connect(showTimer_.get(), &QTimer::timeout, [this] {
        try {
            ShowWindow();
        } catch (...) {
            // Without its window the run still ends; only the way to cancel it is lost.
        }
    });
    showTimer_->start(settings_.delay);
}

ProgressRun::~ProgressRun() {
    Finish();
    ForgetConnections();
}

void ProgressRun::ShowWindow() {
    if (finished_ || !owner_)
        return;
    auto* window = new ProgressWindow(owner_, settings_.title);
    window_ = window;
    window->SetStep(step_);
    if (stopped_)
        window->B_Cancelar->setEnabled(false);
    QObject::connect(window, &ProgressWindow::CancelRequested, window, [this] {
        try {
            Stop();
        } catch (...) {
        }
    });
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
}

void ProgressRun::SetStep(const QString& step) {
    step_ = step;
    if (window_) {
        window_->SetStep(step);
        // Between two waits this thread has no loop running: paint the new text now.
        window_->LabelEtapa->repaint();
    }
    AskListener();
    ThrowIfStopped();
}

void ProgressRun::AskListener() {
    if (!settings_.listener || stopped_)
        return;
    bool stop = true;
    try {
        stop = settings_.listener(step_);
    } catch (...) {
        // A listener that cannot answer cannot be trusted to want the rest of the run.
    }
    if (stop)
        Stop();
}

void ProgressRun::Await(const std::function<void()>& work) {
    ThrowIfStopped();
    std::exception_ptr error;
    bool done = false;
    QEventLoop loop;
    QTimer cancelAgain;
    cancelAgain.setInterval(kCancelAgainMs);
    QObject::connect(&cancelAgain, &QTimer::timeout, [this] {
        if (stopped_)
            CancelStatements();
    });
    cancelAgain.start();
    QTimer listener;
    if (settings_.listener) {
        listener.setInterval(kListenerMs);
        QObject::connect(&listener, &QTimer::timeout, [this] { AskListener(); });
        listener.start();
    }
    awaiting_ = true;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        // Posted to this thread: the loop ends when it gets there, and never sees the exception.
        QMetaObject::invokeMethod(
            &loop,
            [&] {
                done = true;
                loop.quit();
            },
            Qt::QueuedConnection);
    });
    // Unattended, the user's input waits for the caller's return, as it would for any call that blocks.
    loop.exec(settings_.owner ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    if (!done) {
        // The application is quitting and ends every loop: no one will wait for the rest of the run.
        Stop();
    }
    worker.join();
    awaiting_ = false;
    cancelAgain.stop();
    listener.stop();
    if (settings_.owner && !owner_)
        stopped_ = true;
    ThrowIfStopped();
    if (error)
        std::rethrow_exception(error);
}

void ProgressRun::AddConnection(db::Connection& connection) {
    std::lock_guard lock(connectionsMutex_);
    connections_.push_back(&connection);
}

void ProgressRun::ForgetConnections() noexcept {
    std::lock_guard lock(connectionsMutex_);
    connections_.clear();
}

void ProgressRun::CancelStatements() {
    try {
        std::lock_guard lock(connectionsMutex_);
        for (db::Connection* connection : connections_)
            connection->Cancel();
    } catch (...) {
        // The flag alone still ends the run at the next step.
    }
}

void ProgressRun::Stop() {
    if (stopped_)
        return;
    stopped_ = true;
    if (window_)
        window_->B_Cancelar->setEnabled(false);
    if (awaiting_)
        CancelStatements();
}

void ProgressRun::Finish() {
    finished_ = true;
    if (showTimer_)
        showTimer_->stop();
    inputBlocker_.reset();
    delete window_.data();
}

void ProgressRun::ThrowIfStopped() const {
    if (stopped_)
        throw RunStopped();
}

} // namespace ui
