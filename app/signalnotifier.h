// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include <QObject>

class QSocketNotifier;

// Turns the Unix signals that screen-saver hosts send into Qt signals on the
// event loop: SIGTERM, SIGINT and SIGHUP into terminationRequested(), SIGUSR1
// (xsecurelock's "reset") into restartRequested(). The handler only writes the
// signal's number into a pipe, the one thing it can do safely; a socket
// notifier reads it on the event loop.
//
// A host may signal at any moment, before Qt is up or while it goes down, and
// the default action of all four ends the process with a signal's exit code.
// So the handlers are installed apart from the notifier: catchSignals() first
// thing in main, and from then on they stay until the process exits. What
// arrives while no notifier reads waits in the pipe for the next one. One
// notifier at a time reads it.
class SignalNotifier : public QObject
{
    Q_OBJECT

public:
    // Catches the four signals from now on; does nothing once they are caught.
    // False when the pipe could not be made: the signals keep the actions
    // they had. Handlers (unlike a blocked mask) are not inherited across
    // exec, so child processes get the default actions back.
    static bool catchSignals();
    // Gives each signal back the action it had before catchSignals(), for a
    // program (a test) that owns the signals itself; the pipe stays open.
    static void releaseSignals();

    // Catches the signals (catchSignals()) and reads what they send.
    explicit SignalNotifier(QObject *parent = nullptr);
    // Stops reading; the handlers stay.
    ~SignalNotifier() override;

    // False when the pipe could not be made; nothing is delivered then.
    bool isActive() const { return m_notifier != nullptr; }

signals:
    void terminationRequested();
    void restartRequested();

private:
    void readSignals();

    QSocketNotifier *m_notifier = nullptr;
};
