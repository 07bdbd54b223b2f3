#pragma once

#include <QWidget>

#include <functional>

namespace ctbtest {

// Calls `then` once from the event loop as soon as `ready` holds (checked every few milliseconds).
void When(std::function<bool()> ready, std::function<void()> then);
// Runs the event loop until `ready` holds; false only if it never does (a bound that turns a hang into a
// failure, not a measure of speed).
bool WaitUntil(const std::function<bool()>& ready);

// Calls `answer` with the next modal widget as soon as one is active (checked from the event loop), once.
// A run's progress window is passed over: it comes and goes with the run's speed, and a test that means
// it asks for it by name.
void WhenModal(std::function<void(QWidget*)> answer);
// The same for the next modal widget that `wanted` accepts (a dialog opened from another modal one).
void WhenModal(std::function<bool(QWidget*)> wanted, std::function<void(QWidget*)> answer);

// True for the progress window a long report run shows, once it is drawn.
bool IsProgressWindow(const QWidget* widget);

// Drops the answers still waiting for a modal widget (after a step that was to open one and failed), so
// that none of them answers a later window with the state of a finished step.
void ForgetPendingModalAnswers();

// Closes the next modal widget (reject for dialogs and message boxes), remembering its text.
void CloseNextModal(QString* seenText = nullptr, QString* seenClass = nullptr);

} // namespace ctbtest
