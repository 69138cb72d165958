// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "app/signalnotifier.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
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
struct sigaction previousAlarmAction;
bool caught = false;

// Set by the event loop's first pass after catchSignals(); read by the handler.
volatile std::sig_atomic_t eventLoopStarted = 0;

// The deadline: a timer that raises SIGALRM once, made with the handlers
// (timer_create is not async-signal-safe, timer_settime is), and used once
// quitWithinDeadline() has been called.
timer_t deadline;
bool hasDeadline = false;
volatile std::sig_atomic_t deadlineWanted = 0;

bool deadlineRuns()
{
    struct itimerspec left = {};
    return hasDeadline && ::timer_gettime(deadline, &left) == 0
        && (left.it_value.tv_sec != 0 || left.it_value.tv_nsec != 0);
}

void setDeadline(int milliseconds)
{
    if (!hasDeadline)
        return;
    struct itimerspec at = {};
    at.it_value.tv_sec = milliseconds / 1000;
    at.it_value.tv_nsec = long(milliseconds % 1000) * 1000000L;
    ::timer_settime(deadline, 0, &at, nullptr);
}

// The loop has quit by itself: the normal end follows, and gets the longer
// time (a deadline only runs where a signal set it).
void loopQuit()
{
    if (deadlineRuns())
        setDeadline(SignalNotifier::TeardownMilliseconds);
}

extern "C" void onSignal(int number)
{
    // Only async-signal-safe calls here; errno must survive for the code
    // interrupted.
    const int savedErrno = errno;
    if (number != SIGUSR1) {
        // Before the loop, nothing would read the pipe while start-up may be
        // blocked for good: the process ends as a quit would end it, with
        // nothing to tear down yet.
        if (!eventLoopStarted)
            ::_exit(SignalNotifier::QuitExitCode);
        // Set once: a storm of signals must not keep pushing it back.
        if (deadlineWanted && !deadlineRuns())
            setDeadline(SignalNotifier::DeadlineMilliseconds);
    }
    const unsigned char byte = static_cast<unsigned char>(number);
    // A full pipe already holds enough to act on: the byte may be dropped.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

extern "C" void onDeadline(int, siginfo_t *info, void *)
{
    if (info->si_code == SI_TIMER)
        ::_exit(SignalNotifier::QuitExitCode);
    // Another process's SIGALRM meets its default action, as it would
    // without the deadline; it is delivered once the handler returns.
    std::signal(SIGALRM, SIG_DFL);
    std::raise(SIGALRM);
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
    eventLoopStarted = 0;
    if (!hasDeadline) {
        struct sigevent event = {};
        event.sigev_notify = SIGEV_SIGNAL;
        event.sigev_signo = SIGALRM;
        hasDeadline = ::timer_create(CLOCK_MONOTONIC, &event, &deadline) == 0;
    }
    // The exit handlers run in the reverse order of their registration: this
    // one before the sanitizer build's leak check, registered before main.
    [[maybe_unused]] static const bool cancelsAtExit = std::atexit(cancelDeadline) == 0;
    struct sigaction alarmAction = {};
    alarmAction.sa_sigaction = onDeadline;
    sigemptyset(&alarmAction.sa_mask);
    alarmAction.sa_flags = SA_SIGINFO;
    sigaction(SIGALRM, &alarmAction, &previousAlarmAction);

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
    deadlineWanted = 0;
    cancelDeadline();
    sigaction(SIGALRM, &previousAlarmAction, nullptr);
    // A child process (fork) does not inherit the timer: the next
    // catchSignals() makes it again.
    if (hasDeadline)
        ::timer_delete(deadline);
    hasDeadline = false;
    caught = false;
}

void SignalNotifier::quitWithinDeadline()
{
    deadlineWanted = 1;
}

void SignalNotifier::cancelDeadline()
{
    if (hasDeadline) {
        const struct itimerspec never = {};
        ::timer_settime(deadline, 0, &never, nullptr);
    }
}

SignalNotifier::SignalNotifier(QObject *parent)
    : QObject(parent)
{
    if (!catchSignals())
        return;
    // Bytes already in the pipe (a SIGUSR1 before Qt was up) make the pipe
    // readable, so the first pass of the event loop delivers them.
    m_notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalNotifier::readSignals);
    QTimer::singleShot(0, this, [] { eventLoopStarted = 1; });
    if (const QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &loopQuit);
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
