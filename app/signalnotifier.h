// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include <QObject>

class QSocketNotifier;

// Turns the Unix signals that screen-saver hosts send into Qt signals on the
// event loop: SIGTERM, SIGINT and SIGHUP into terminationRequested(), SIGUSR1
// (xsecurelock's "reset") into restartRequested(). The handler writes the
// signal's number into a pipe, and a socket notifier reads it on the event
// loop.
//
// A host may signal at any moment, before Qt is up or while it goes down, and
// the default action of all four ends the process with a signal's exit code.
// So the handlers are installed apart from the notifier: catchSignals() first
// thing in main, and from then on they stay until the process exits. One
// notifier at a time reads the pipe.
//
// A terminating signal must end the program promptly whatever it is blocked
// in: an X server that has stopped answering (xcb_connect, a reply awaited)
// or an OpenGL driver that holds the loop for seconds. So until the event
// loop has made its first pass, the handler ends the process itself
// (_exit, with the exit code of a quit). From then on the loop acts on it;
// a program that quits on terminationRequested() also asks for a deadline
// (quitWithinDeadline()), and when its loop has not quit by then, the
// process ends there with that code. A loop that quits in time runs the
// normal end, which has a longer deadline of its own (deleting a window asks
// the X server), up to the exit, the sanitizer build's leak check and the
// saver's immediate end (cancelDeadline()). SIGUSR1 never ends anything:
// before the loop runs it waits in the pipe.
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
    // Whether an event loop has made a pass since the signals were caught:
    // a terminating signal then goes to the loop.
    static bool loopRuns();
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
