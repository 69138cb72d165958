// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "app/signalnotifier.h"

#include <QSignalSpy>
#include <QtTest>
#include <csignal>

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
    void handlersOutliveTheNotifier();
    void releaseRestoresEachOwnHandler();
};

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
// signal in between is acted on once the event loop runs.
void TestSignalNotifier::deliversWhatCameFirst()
{
    QVERIFY(SignalNotifier::catchSignals());
    QCOMPARE(std::raise(SIGTERM), 0);
    QCOMPARE(std::raise(SIGUSR1), 0);
    SignalNotifier notifier;
    QSignalSpy termination(&notifier, &SignalNotifier::terminationRequested);
    QSignalSpy restart(&notifier, &SignalNotifier::restartRequested);
    QTRY_COMPARE(termination.count(), 1);
    QCOMPARE(restart.count(), 1);
}

// A signal while the program goes down, after the notifier: caught still
// (the default action would end this test program with it).
void TestSignalNotifier::handlersOutliveTheNotifier()
{
    {
        SignalNotifier notifier;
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
