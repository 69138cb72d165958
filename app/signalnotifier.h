// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include <QObject>

class QSocketNotifier;

// Turns the Unix signals that screen-saver hosts send into Qt signals on the
// event loop: SIGTERM, SIGINT and SIGHUP into terminationRequested(), SIGUSR1
// (xsecurelock's "reset") into restartRequested(). The handler only writes the
// signal's number into a pipe, the one thing it can do safely; a socket
// notifier reads it on the event loop. One instance at a time: it installs
// process-wide handlers and puts the previous ones back when destroyed.
class SignalNotifier : public QObject
{
    Q_OBJECT

public:
    explicit SignalNotifier(QObject *parent = nullptr);
    ~SignalNotifier() override;

    // False when the pipe could not be made; no handler is installed then.
    bool isActive() const { return m_notifier != nullptr; }

signals:
    void terminationRequested();
    void restartRequested();

private:
    void readSignals();

    QSocketNotifier *m_notifier = nullptr;
};
