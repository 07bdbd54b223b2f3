#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "silent_abort.h"

class QLabel;
class QPushButton;
class QTimer;

namespace db {
class Connection;
} // namespace db

namespace ui {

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
// Attended (an owner window): when the run lasts longer than the delay, a modal progress window shows
// the step and a "Cancelar" button; until then the user's input to any window is dropped, as a modal
// window would, so that no second action starts on the connection the worker uses. Unattended (no
// owner): nothing is shown and input waits for the caller to return; a listener hears every step and,
// while a step lasts, again every few tenths of a second, and may ask to stop.
//
// Stopping sets a flag and cancels the statements running on every connection the run named (and keeps
// cancelling, a few times a second, until the worker is done, since a request that arrives between two
// statements is lost); the current or next Await then throws RunStopped, whatever the worker ended with.
class ProgressRun {
public:
    struct Settings {
        QWidget* owner = nullptr;
        QString title;
        std::chrono::milliseconds delay{500};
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
    // The statements are over: the progress window closes and the user's input flows again.
    void Finish();

    // The progress window, once it was shown (null before the delay and after Finish).
    ProgressWindow* Window() const { return window_; }

private:
    class InputBlocker;

    void ShowWindow();
    void CancelStatements();
    void AskListener();
    void ThrowIfStopped() const;

    Settings settings_;
    QPointer<QWidget> owner_;
    QString step_;
    bool stopped_ = false;
    bool awaiting_ = false;
    bool finished_ = false;
    QPointer<ProgressWindow> window_;
    std::unique_ptr<QTimer> showTimer_;
    std::unique_ptr<InputBlocker> inputBlocker_;
    std::mutex connectionsMutex_;
    std::vector<db::Connection*> connections_;
};

} // namespace ui
