#include "progress_run.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <exception>
#include <thread>
#include <utility>

#include "close_requests.h"
#include "platform/db/connection.h"

namespace ui {

namespace {

// How often a stopped run asks again for its statements to stop, and how often an unattended listener
// hears the step while it lasts.
constexpr std::chrono::milliseconds kCancelAgain{100};
constexpr int kListenerMs = 200;

std::chrono::milliseconds defaultDelay{500};

// The runs in progress (window thread only).
std::vector<ProgressRun*>& ActiveRuns() {
    static std::vector<ProgressRun*> runs;
    return runs;
}

// A window of the host the user asked to close during a run: it closes once the run is over and every
// modal window above it is closed, so that no frame of the module is on the stack when the host, closing,
// frees the module. The close itself is posted by name, so that the module's code is not what runs it.
std::unique_ptr<QTimer>& HostCloseTimer() {
    static std::unique_ptr<QTimer> timer;
    return timer;
}

void CloseOnceTheRunIsOut(QWidget* window) {
    QPointer<QWidget> target(window);
    std::unique_ptr<QTimer>& timer = HostCloseTimer();
    timer = std::make_unique<QTimer>();
    timer->setInterval(20);
    QObject::connect(timer.get(), &QTimer::timeout, [target] {
        if (!ActiveRuns().empty())
            return;
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != target) {
            modal->close();
            return;
        }
        HostCloseTimer()->stop();
        if (target)
            QMetaObject::invokeMethod(target.data(), "close", Qt::QueuedConnection);
    });
    timer->start();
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

void ProgressRun::SetDefaultDelay(std::chrono::milliseconds delay) {
    defaultDelay = delay;
}

ProgressRun::ProgressRun(Settings settings) : settings_(std::move(settings)), owner_(settings_.owner) {
    ActiveRuns().push_back(this);
    if (!settings_.owner)
        return;
    HoldInput();
    showTimer_ = std::make_unique<QTimer>();
    showTimer_->setSingleShot(true);
    QObject::connect(showTimer_.get(), &QTimer::timeout, [this] {
        try {
            DrawWindow();
        } catch (...) {
            // Undrawn, the window still holds the input back and the run still ends; only the way to
            // cancel it is lost.
        }
    });
    showTimer_->start(settings_.delay.count() >= 0 ? settings_.delay : defaultDelay);
}

ProgressRun::~ProgressRun() {
    std::erase(ActiveRuns(), this);
    Finish();
    StopCanceller();
    ForgetConnections();
}

bool ProgressRun::AnyAwaiting() {
    for (ProgressRun* run : ActiveRuns()) {
        std::lock_guard lock(run->cancelMutex_);
        if (run->awaiting_)
            return true;
    }
    return false;
}

bool ProgressRun::AnyWorking() {
    for (ProgressRun* run : ActiveRuns()) {
        std::lock_guard lock(run->workMutex_);
        if (run->working_)
            return true;
    }
    return false;
}

void ProgressRun::StopAll() noexcept {
    // A pending close of a host window belongs to this module's life.
    HostCloseTimer().reset();
    for (ProgressRun* run : ActiveRuns()) {
        try {
            run->Stop();
        } catch (...) {
        }
        std::unique_lock lock(run->workMutex_);
        run->workDone_.wait(lock, [run] { return !run->working_; });
    }
}

// The dialog is shown at once, but not on screen: the toolkit counts it among the modal windows (as it
// does a native file dialog's stand-in) and blocks every other window until it goes.
void ProgressRun::HoldInput() {
    auto* window = new ProgressWindow(owner_, settings_.title);
    window_ = window;
    window->SetStep(step_);
    QObject::connect(window, &ProgressWindow::CancelRequested, window, [this] {
        try {
            Stop();
        } catch (...) {
        }
    });
    closeRequests_ = std::make_unique<CloseRequests>([this](QWidget* target) {
        if (target == window_.data())
            return false; // the progress window's own close asks to cancel, as "Cancelar" does
        if (!owner_ || target != owner_->window()) {
            // Another window (the host's): closing it ends the program, which the user confirms first.
            AskToEndTheProgram(target);
            return true;
        }
        try {
            Stop();
        } catch (...) {
        }
        closeAfterRun_ = target;
        return true;
    });
    window->setWindowModality(Qt::ApplicationModal);
    window->setAttribute(Qt::WA_DontShowOnScreen);
    window->winId(); // the toolkit's modality works on the native window
    // The program's window, not the owner's: a window manager minimises a window's own dialogs with it,
    // and minimising the owner would hide the one window that answers while the run holds all the others.
    // Without a window it belongs to, the toolkit names the program's windows as a group instead, whose
    // every window it then stays above.
    if (QWindow* native = window->windowHandle())
        native->setTransientParent(nullptr);
    window->show();
}

const char* const ProgressRun::kEndTheProgramQuestion =
    "Há um relatório em andamento. Deseja fechá-lo e encerrar o programa?";

void ProgressRun::AskToEndTheProgram(QWidget* target) {
    static bool asking = false;
    if (asking || !target)
        return;
    asking = true;
    QTimer::singleShot(0, qApp, [target = QPointer<QWidget>(target)] {
        // A run's progress window is drawn first: drawn later it would come above the question and hold
        // it back.
        for (ProgressRun* run : ActiveRuns())
            if (!run->drawn_) {
                if (run->showTimer_)
                    run->showTimer_->stop();
                run->DrawWindow();
            }
        // Over the window the user asked to close, never over the progress window, which a run hides and
        // shows again (a dialog hidden under its question would end it unanswered) and frees when done.
        QPointer<QMessageBox> box =
            new QMessageBox(QMessageBox::Question, "Confirmação", QString::fromUtf8(kEndTheProgramQuestion),
                            QMessageBox::Yes | QMessageBox::No, target.data());
        box->setDefaultButton(QMessageBox::No);
        const int answer = box->exec();
        delete box.data();
        asking = false;
        if (answer != QMessageBox::Yes || !target)
            return;
        for (ProgressRun* run : ActiveRuns()) {
            try {
                run->Stop();
            } catch (...) {
            }
        }
        CloseOnceTheRunIsOut(target);
    });
}

void ProgressRun::DrawWindow() {
    if (finished_ || !owner_ || !window_)
        return;
    ProgressWindow* window = window_;
    window->SetStep(step_);
    if (stopped_)
        window->B_Cancelar->setEnabled(false);
    // Hidden and shown again within this call: no event finds the other windows unblocked meanwhile.
    window->hide();
    window->setAttribute(Qt::WA_DontShowOnScreen, false);
    window->show();
    window->raise();
    window->activateWindow();
    drawn_ = true;
}

void ProgressRun::SetStep(const QString& step) {
    step_ = step;
    if (window_) {
        window_->SetStep(step);
        // Between two waits this thread has no loop running: paint the new text now.
        if (drawn_)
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
    QTimer listener;
    if (settings_.listener) {
        listener.setInterval(kListenerMs);
        QObject::connect(&listener, &QTimer::timeout, [this] { AskListener(); });
        listener.start();
    }
    {
        std::lock_guard lock(cancelMutex_);
        awaiting_ = true;
    }
    {
        std::lock_guard lock(workMutex_);
        working_ = true;
    }
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        {
            std::lock_guard lock(workMutex_);
            working_ = false;
        }
        workDone_.notify_all();
        // Posted to this thread: the loop ends when it gets there, and never sees the exception.
        QMetaObject::invokeMethod(
            &loop,
            [&] {
                done = true;
                loop.quit();
            },
            Qt::QueuedConnection);
    });
    // Attended, the modal progress window holds the user's input back; unattended, the input waits for
    // the caller's return, as it would for any call that blocks.
    loop.exec(settings_.owner ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    if (!done) {
        // The application is quitting and ends every loop: no one will wait for the rest of the run.
        Stop();
    }
    worker.join();
    StopCanceller();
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
    StartCanceller();
}

// Cancels the named connections' statements now and again until the worker is done. Off this thread:
// a cancel request waits for the server's answer, and the windows must not.
void ProgressRun::StartCanceller() {
    std::lock_guard lock(cancelMutex_);
    if (!awaiting_ || canceller_.joinable())
        return;
    canceller_ = std::thread([this] {
        std::unique_lock wait(cancelMutex_);
        while (awaiting_) {
            wait.unlock();
            CancelStatements();
            wait.lock();
            cancelWake_.wait_for(wait, kCancelAgain, [this] { return !awaiting_; });
        }
    });
}

void ProgressRun::StopCanceller() {
    {
        std::lock_guard lock(cancelMutex_);
        awaiting_ = false;
    }
    cancelWake_.notify_all();
    if (canceller_.joinable())
        canceller_.join();
}

void ProgressRun::Finish() {
    finished_ = true;
    drawn_ = false;
    if (showTimer_)
        showTimer_->stop();
    closeRequests_.reset();
    delete window_.data();
    // From the loop that runs once the run's frames are gone.
    if (QWidget* target = closeAfterRun_.data()) {
        closeAfterRun_ = nullptr;
        QTimer::singleShot(0, target, [target] { target->close(); });
    }
}

void ProgressRun::ThrowIfStopped() const {
    if (stopped_)
        throw RunStopped();
}

} // namespace ui
