// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "app/signalnotifier.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>
#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Which of the test's own handlers took which signal: one handler per
// signal, so that a signal given another's previous action shows.
volatile std::sig_atomic_t lastHandler = 0;
volatile std::sig_atomic_t lastSignal = 0;

template<int Id>
void record(int number)
{
    lastHandler = Id;
    lastSignal = number;
}

extern "C" {
void recordA(int number) { record<1>(number); }
void recordB(int number) { record<2>(number); }
void recordC(int number) { record<3>(number); }
void recordD(int number) { record<4>(number); }
}

struct OwnHandler
{
    int signal;
    int id;
    void (*handler)(int);
};
const OwnHandler ownHandlers[] = {
    {SIGTERM, 1, recordA},
    {SIGINT, 2, recordB},
    {SIGHUP, 3, recordC},
    {SIGUSR1, 4, recordD},
};

// What a child process exits with when it outlives what should have ended it.
constexpr int Survived = 42;

// Runs body in a child process of its own (the handlers' state is the
// process's) and returns its exit code, minus the signal that ended it, or
// -1000 when it still runs 20 s later (it is killed then). The child exits
// with Survived once body returns.
int runInChild(const std::function<void()> &body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        body();
        ::_exit(Survived);
    }
    int status = 0;
    QElapsedTimer waited;
    waited.start();
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (waited.elapsed() > 20000) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1000;
        }
        ::usleep(10000);
    }
    // The child wrote into the pipe it shares with this process: what it
    // left there is read now, so that no later test sees it.
    {
        SignalNotifier drain;
        QCoreApplication::processEvents();
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// One pass of the event loop, as the program's first.
void firstPass()
{
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

// The signals arrive as Qt signals on the event loop, each as what it means,
// those raised before a notifier existed included; the handlers stay when the
// notifier goes, and releaseSignals() gives each signal its own previous one.
class TestSignalNotifier : public QObject
{
    Q_OBJECT

private slots:
    void delivers_data();
    void delivers();
    void deliversWhatCameFirst();
    void endsBeforeTheLoop_data();
    void endsBeforeTheLoop();
    void deadline_data();
    void deadline();
    void handlersOutliveTheNotifier();
    void releaseRestoresEachOwnHandler();
};

namespace {

// Turns the event loop past the notifier's first pass: a zero timer made
// after the notifier fires after its own.
void passTheLoop()
{
    bool passed = false;
    QTimer::singleShot(0, [&passed] { passed = true; });
    QTRY_VERIFY(passed);
}

} // namespace

void TestSignalNotifier::delivers_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("terminates");
    QTest::newRow("SIGTERM") << SIGTERM << true;
    QTest::newRow("SIGINT") << SIGINT << true;
    QTest::newRow("SIGHUP") << SIGHUP << true;
    QTest::newRow("SIGUSR1") << SIGUSR1 << false;
}

void TestSignalNotifier::delivers()
{
    QFETCH(int, number);
    QFETCH(bool, terminates);
    SignalNotifier notifier;
    QVERIFY(notifier.isActive());
    // Before the loop a terminating signal would end this program.
    passTheLoop();
    QSignalSpy termination(&notifier, &SignalNotifier::terminationRequested);
    QSignalSpy restart(&notifier, &SignalNotifier::restartRequested);

    // Twice: the pipe is read to its end each time and stays usable.
    for (int round = 1; round <= 2; ++round) {
        QCOMPARE(std::raise(number), 0);
        QTRY_COMPARE(termination.count() + restart.count(), round);
        QCOMPARE(termination.count(), terminates ? round : 0);
        QCOMPARE(restart.count(), terminates ? 0 : round);
    }
}

// main() catches the signals before Qt is up and makes the notifier later: a
// SIGUSR1 in between is acted on once the event loop runs.
void TestSignalNotifier::deliversWhatCameFirst()
{
    SignalNotifier::releaseSignals();
    QVERIFY(SignalNotifier::catchSignals());
    QCOMPARE(std::raise(SIGUSR1), 0);
    SignalNotifier notifier;
    QSignalSpy termination(&notifier, &SignalNotifier::terminationRequested);
    QSignalSpy restart(&notifier, &SignalNotifier::restartRequested);
    QTRY_COMPARE(restart.count(), 1);
    QCOMPARE(termination.count(), 0);
}

void TestSignalNotifier::endsBeforeTheLoop_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("withNotifier");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("SIGTERM") << SIGTERM << false << SignalNotifier::QuitExitCode;
    QTest::newRow("SIGINT") << SIGINT << false << SignalNotifier::QuitExitCode;
    QTest::newRow("SIGHUP") << SIGHUP << false << SignalNotifier::QuitExitCode;
    QTest::newRow("SIGTERM, notifier made") << SIGTERM << true << SignalNotifier::QuitExitCode;
    QTest::newRow("SIGUSR1") << SIGUSR1 << false << Survived;
}

// Start-up may block for good (an X server that has stopped answering),
// where no loop would ever read the pipe: a terminating signal ends the
// process itself, SIGUSR1 waits for the loop.
void TestSignalNotifier::endsBeforeTheLoop()
{
    QFETCH(int, number);
    QFETCH(bool, withNotifier);
    QFETCH(int, exitCode);
    QCOMPARE(runInChild([number, withNotifier] {
                 SignalNotifier::releaseSignals();
                 SignalNotifier::catchSignals();
                 SignalNotifier::quitWithinDeadline();
                 if (withNotifier)
                     new SignalNotifier(QCoreApplication::instance());
                 std::raise(number);
             }),
             exitCode);
}

void TestSignalNotifier::deadline_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("loopQuits");
    QTest::addColumn<bool>("cancels");
    QTest::addColumn<int>("heldMilliseconds");
    QTest::addColumn<int>("exitCode");
    const int quit = SignalNotifier::QuitExitCode;
    const int beyond = 4 * SignalNotifier::DeadlineMilliseconds;
    const int beyondTeardown = 2 * SignalNotifier::TeardownMilliseconds;
    QTest::newRow("loop held") << SIGTERM << 1 << false << false << beyond << quit;
    QTest::newRow("loop held, SIGHUP") << SIGHUP << 1 << false << false << beyond << quit;
    // Every signal of a storm must not set the deadline back.
    QTest::newRow("loop held, a storm") << SIGTERM << 100 << false << false << 50 << quit;
    QTest::newRow("loop held, SIGUSR1") << SIGUSR1 << 1 << false << false << beyond << Survived;
    // The normal end gets its own, longer time, and none once at its end.
    QTest::newRow("loop quits, the end takes its time") << SIGTERM << 1 << true << false << beyond << Survived;
    QTest::newRow("loop quits, the end held") << SIGTERM << 1 << true << false << beyondTeardown << quit;
    QTest::newRow("loop quits, cancelled at the end") << SIGTERM << 1 << true << true << beyondTeardown << Survived;
}

// Once the loop runs, a terminating signal goes to it; where the loop does
// not quit within the deadline (held by a driver or the X server), or the
// end after it takes too long, the process ends there. (Each run holds the
// process with a sleep after the signal: after each of a storm's signals,
// or after the loop has quit.)
void TestSignalNotifier::deadline()
{
    QFETCH(int, number);
    QFETCH(int, count);
    QFETCH(bool, loopQuits);
    QFETCH(bool, cancels);
    QFETCH(int, heldMilliseconds);
    QFETCH(int, exitCode);
    QCOMPARE(runInChild([=] {
                 SignalNotifier::releaseSignals();
                 auto *notifier = new SignalNotifier(QCoreApplication::instance());
                 SignalNotifier::quitWithinDeadline();
                 if (loopQuits) {
                     QObject::connect(notifier, &SignalNotifier::terminationRequested, QCoreApplication::instance(),
                                      &QCoreApplication::quit);
                     QTimer::singleShot(0, notifier, [number] { std::raise(number); });
                     QCoreApplication::exec();
                     if (cancels)
                         SignalNotifier::cancelDeadline();
                     ::usleep(heldMilliseconds * 1000);
                     return;
                 }
                 firstPass();
                 for (int i = 0; i < count; ++i) {
                     std::raise(number);
                     ::usleep(heldMilliseconds * 1000);
                 }
             }),
             exitCode);
}

// A signal while the program goes down, after the notifier: caught still
// (the default action would end this test program with it).
void TestSignalNotifier::handlersOutliveTheNotifier()
{
    {
        SignalNotifier notifier;
        passTheLoop();
    }
    QCOMPARE(std::raise(SIGTERM), 0);
    QCOMPARE(std::raise(SIGUSR1), 0);
    // What came in the meantime is read by the next notifier.
    SignalNotifier next;
    QSignalSpy termination(&next, &SignalNotifier::terminationRequested);
    QSignalSpy restart(&next, &SignalNotifier::restartRequested);
    QTRY_COMPARE(termination.count() + restart.count(), 2);
}

void TestSignalNotifier::releaseRestoresEachOwnHandler()
{
    SignalNotifier::releaseSignals();
    struct sigaction saved[std::size(ownHandlers)];
    for (std::size_t i = 0; i < std::size(ownHandlers); ++i) {
        struct sigaction own = {};
        own.sa_handler = ownHandlers[i].handler;
        sigemptyset(&own.sa_mask);
        sigaction(ownHandlers[i].signal, &own, &saved[i]);
    }

    {
        SignalNotifier notifier;
        passTheLoop();
        QSignalSpy termination(&notifier, &SignalNotifier::terminationRequested);
        QSignalSpy restart(&notifier, &SignalNotifier::restartRequested);
        lastHandler = 0;
        for (const OwnHandler &own : ownHandlers)
            QCOMPARE(std::raise(own.signal), 0);
        QTRY_COMPARE(termination.count() + restart.count(), 4);
        QCOMPARE(int(lastHandler), 0);
    }
    SignalNotifier::releaseSignals();
    for (const OwnHandler &own : ownHandlers) {
        lastHandler = lastSignal = 0;
        QCOMPARE(std::raise(own.signal), 0);
        QCOMPARE(int(lastSignal), own.signal);
        QCOMPARE(int(lastHandler), own.id);
    }

    for (std::size_t i = 0; i < std::size(ownHandlers); ++i)
        sigaction(ownHandlers[i].signal, &saved[i], nullptr);
}

QTEST_GUILESS_MAIN(TestSignalNotifier)
#include "tst_signalnotifier.moc"
