// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "app/signalnotifier.h"

#include <QSignalSpy>
#include <QtTest>
#include <csignal>

namespace {

volatile std::sig_atomic_t previousHandlerCalls = 0;

extern "C" void countCall(int)
{
    previousHandlerCalls = previousHandlerCalls + 1;
}

} // namespace

// The signals arrive as Qt signals on the event loop, each as what it means,
// and the handlers in place before are back once the notifier is gone.
class TestSignalNotifier : public QObject
{
    Q_OBJECT

private slots:
    void delivers_data();
    void delivers();
    void restoresPreviousHandlers();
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

void TestSignalNotifier::restoresPreviousHandlers()
{
    struct sigaction count = {};
    count.sa_handler = countCall;
    sigemptyset(&count.sa_mask);
    struct sigaction saved[2];
    sigaction(SIGTERM, &count, &saved[0]);
    sigaction(SIGUSR1, &count, &saved[1]);
    previousHandlerCalls = 0;
    {
        SignalNotifier notifier;
        QSignalSpy termination(&notifier, &SignalNotifier::terminationRequested);
        std::raise(SIGTERM);
        QTRY_COMPARE(termination.count(), 1);
        QCOMPARE(int(previousHandlerCalls), 0);
    }
    std::raise(SIGTERM);
    std::raise(SIGUSR1);
    QCOMPARE(int(previousHandlerCalls), 2);
    sigaction(SIGTERM, &saved[0], nullptr);
    sigaction(SIGUSR1, &saved[1], nullptr);
}

QTEST_GUILESS_MAIN(TestSignalNotifier)
#include "tst_signalnotifier.moc"
