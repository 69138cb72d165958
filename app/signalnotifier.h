// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include <QObject>

class QSocketNotifier;

// Turns the Unix signals that screen-saver hosts send into Qt signals on the
// event loop: SIGTERM, SIGINT and SIGHUP into terminationRequested(), SIGUSR1
// into restartRequested(). A terminating signal ends the process itself
// before the loop runs, and after a deadline when the loop is held.
class SignalNotifier : public QObject
{
    Q_OBJECT

public:
    // The exit code of a quit, and so of a process a signal ends.
    static constexpr int QuitExitCode = 0;
    // How long the loop has to quit after a terminating signal, and how long
    // the end of the program then has from the quit to the exit.
    static constexpr int DeadlineMilliseconds = 300;
    static constexpr int TeardownMilliseconds = 2000;

    // Catches the signals from now on; does nothing once they are caught.
    // False when the pipe could not be made: the signals keep the actions
    // they had. Handlers (unlike a blocked mask) are not inherited across
    // exec, so child processes get the default actions back.
    static bool catchSignals();
    // Gives each signal back the action it had before catchSignals(), for a
    // program (a test) that owns the signals itself; the pipe stays open,
    // and the next catchSignals() starts again as before a loop, without a
    // deadline.
    static void releaseSignals();

    // Catches the signals (catchSignals()) and reads what they send from the
    // event loop's first pass on.
    explicit SignalNotifier(QObject *parent = nullptr);
    // Stops reading; the handlers stay, and so does the deadline.
    ~SignalNotifier() override;

    // False when the pipe could not be made; nothing is delivered then.
    bool isActive() const { return m_notifier != nullptr; }
    // From now on a terminating signal that reaches the running loop ends
    // the process DeadlineMilliseconds later unless the application's loop
    // has quit by then (QCoreApplication::aboutToQuit), and then
    // TeardownMilliseconds after that quit, unless the deadline is cancelled.
    // A signal after a quit without a deadline sets one.
    static void quitWithinDeadline();
    // The program is at its end: nothing of it can block any more. Called
    // at exit, and before the leak check of an immediate end.
    static void cancelDeadline();

signals:
    void terminationRequested();
    void restartRequested();

private:
    void readSignals();

    QSocketNotifier *m_notifier = nullptr;
};
