#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "silent_abort.h"

class QLabel;
class QPushButton;
class QTimer;

namespace db {
class Connection;
} // namespace db

namespace ui {

class CloseRequests;

// The end of a run the user (or an unattended caller) stopped. A silent abort: the event guard drops
// it, so an attended run ends without a message; an unattended caller tells it from a failure.
class RunStopped : public SilentAbort {
public:
    const char* what() const noexcept override { return "Execução interrompida"; }
};

// The small window of a run that takes long: which step is running, and "Cancelar".
class ProgressWindow : public QDialog {
    Q_OBJECT
public:
    ProgressWindow(QWidget* owner, const QString& title);

    QLabel* LabelEtapa;
    QPushButton* B_Cancelar;

    void SetStep(const QString& step);
    // Esc and the window's close button ask to cancel as "Cancelar" does; the run closes the window.
    void reject() override;

signals:
    void CancelRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
};

// A run of database statements that may take long, driven from the window thread. Each blocking piece
// (Await) runs on a worker thread of its own while this thread waits in a local event loop, so that
// the windows keep repainting; the worker touches only database connections, never a widget or a
// query, and its exception comes back through Await on this thread. Nothing thrown ever leaves an
// event handler of the loop.
//
// Attended (an owner window): the progress window is an application-modal dialog from the run's first
// moment, so that the toolkit itself holds back every input to the other windows (keys, mnemonics,
// shortcuts, mouse, wheel, close requests) and no second action can start on the connection the worker
// uses. It is not drawn until the run lasts longer than the delay; then it shows the step and a
// "Cancelar" button. Unattended (no owner): nothing is shown and input waits for the caller to return;
// a listener hears every step and, while a step lasts, again every few tenths of a second, and may ask
// to stop.
//
// A close request from the window manager for another window during the run asks nothing: it stops the
// run, and when it was for the run's own window (the report window, the preview), that window closes once
// the run is over. Any other window (the host's) is not closed from inside the run, where the module's
// frames are on the stack: it closes once the run is over and the modal windows above it have closed.
//
// Stopping sets a flag and, from a thread of its own (a cancel request is a round trip to the server),
// cancels the statements running on every connection the run named, again a few times a second until
// the worker is done, since a request that arrives before a statement starts is lost; the current or
// next Await then throws RunStopped, whatever the worker ended with.
class ProgressRun {
public:
    struct Settings {
        QWidget* owner = nullptr;
        QString title;
        // Before the progress window is drawn; the default (half a second) unless set.
        std::chrono::milliseconds delay{-1};
        // Unattended: hears the step; returns true to stop the run.
        std::function<bool(const QString& step)> listener;
    };

    explicit ProgressRun(Settings settings);
    ~ProgressRun();
    ProgressRun(const ProgressRun&) = delete;
    ProgressRun& operator=(const ProgressRun&) = delete;

    // A step begins (window thread). Throws RunStopped when the run was stopped, also by the listener.
    void SetStep(const QString& step);
    // Runs `work` on a worker thread and waits for it in a local event loop; rethrows its exception, or
    // throws RunStopped when the run was stopped meanwhile (or the owner window went away).
    void Await(const std::function<void()>& work);
    // A connection whose statements stopping must cancel; from any thread. Until ForgetConnections.
    void AddConnection(db::Connection& connection);
    void ForgetConnections() noexcept;
    // "Cancelar" (window thread).
    void Stop();
    bool Stopped() const { return stopped_; }
    // The same, for a worker to hand to what waits without a statement to cancel (a connection being
    // opened).
    const std::atomic<bool>& StopRequested() const { return stopped_; }
    // The statements are over: the progress window closes and the user's input flows again.
    void Finish();

    // The progress window, once it was drawn (null before the delay and after Finish).
    ProgressWindow* Window() const { return drawn_ ? window_.data() : nullptr; }
    // The delay of attended runs that do not set their own; a test that must not depend on the
    // machine's speed sets one longer than any run.
    static void SetDefaultDelay(std::chrono::milliseconds delay);
    // Stops every run in progress and waits until no worker of theirs uses a connection any more: the
    // module is going away and frees the windows and the database objects next. Their Await then throws
    // RunStopped. Window thread.
    static void StopAll() noexcept;
    // True while a run waits for its worker (window thread): a test's condition for "a statement is on
    // its way".
    static bool AnyAwaiting();
    // True while a worker of a run still runs its statements (any thread).
    static bool AnyWorking();
    // The window manager asked to close `target`, a window the module's modal windows (a report window,
    // a lookup, a run) hold back: the user is asked whether to end the program. Yes stops every run, then
    // closes the modal windows and `target` from the event loop; no leaves everything as it was. The
    // question is asked from the event loop, once however often the request comes.
    static void AskToEndTheProgram(QWidget* target);
    // The question, as the user reads it.
    static const char* const kEndTheProgramQuestion;

private:
    void HoldInput();
    void DrawWindow();
    void CancelStatements();
    void StartCanceller();
    void StopCanceller();
    void AskListener();
    void ThrowIfStopped() const;

    Settings settings_;
    QPointer<QWidget> owner_;
    QString step_;
    std::atomic<bool> stopped_{false}; // set on the window thread, read by workers
    bool finished_ = false;
    bool drawn_ = false;
    QPointer<ProgressWindow> window_;
    std::unique_ptr<QTimer> showTimer_;
    // The window manager's close requests for the blocked windows during the run, and the run's own window
    // to close once the run is over.
    std::unique_ptr<CloseRequests> closeRequests_;
    QPointer<QWidget> closeAfterRun_;
    std::mutex connectionsMutex_;
    std::vector<db::Connection*> connections_;
    // The canceller: runs while a stopped run's worker is still at work.
    std::mutex cancelMutex_;
    std::condition_variable cancelWake_;
    bool awaiting_ = false; // under cancelMutex_
    std::thread canceller_;
    // Whether a worker is at work, for StopAll.
    std::mutex workMutex_;
    std::condition_variable workDone_;
    bool working_ = false; // under workMutex_
};

} // namespace ui
