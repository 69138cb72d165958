// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "app/signalnotifier.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

namespace {

// The pipe's ends: the handler writes to 1, the notifier reads 0. Never
// closed once made: a handler may still run during the process's last
// moments, and a closed descriptor's number could by then name another file.
int signalPipe[2] = {-1, -1};

constexpr int handledSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGUSR1};
struct sigaction previousActions[std::size(handledSignals)];
bool caught = false;

extern "C" void onSignal(int number)
{
    // write() is async-signal-safe; errno must survive for the code interrupted.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // A full pipe already holds enough to act on: the byte may be dropped.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

bool SignalNotifier::catchSignals()
{
    if (caught)
        return true;
    if (signalPipe[0] < 0 && ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        signalPipe[0] = signalPipe[1] = -1;
        return false;
    }
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Restarted system calls: the rest of the program never sees EINTR.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(handledSignals); ++i)
        sigaction(handledSignals[i], &action, &previousActions[i]);
    caught = true;
    return true;
}

void SignalNotifier::releaseSignals()
{
    if (!caught)
        return;
    for (std::size_t i = 0; i < std::size(handledSignals); ++i)
        sigaction(handledSignals[i], &previousActions[i], nullptr);
    caught = false;
}

SignalNotifier::SignalNotifier(QObject *parent)
    : QObject(parent)
{
    if (!catchSignals())
        return;
    // Bytes already in the pipe (a signal before Qt was up) make the pipe
    // readable, so the first pass of the event loop delivers them.
    m_notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalNotifier::readSignals);
}

SignalNotifier::~SignalNotifier() = default;

void SignalNotifier::readSignals()
{
    unsigned char bytes[64];
    ssize_t count;
    while ((count = ::read(signalPipe[0], bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < count; ++i) {
            if (bytes[i] == SIGUSR1)
                emit restartRequested();
            else
                emit terminationRequested();
        }
    }
}
