// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "render/framescheduler.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QtTest>

// The scheduler with a fake piece of work that counts its slices: it runs
// one slice per turn of the event loop until the work is done, without being
// asked again, and a wait on something outside costs no processor.
class TestFrameScheduler : public QObject
{
    Q_OBJECT

private slots:
    void slicesGoOnUntilDone();
    void waitingDoesNotSpin();
};

void TestFrameScheduler::slicesGoOnUntilDone()
{
    int calls = 0;
    FrameScheduler scheduler(
        [&](const QDeadlineTimer &) {
            ++calls;
            return calls % 3 == 0 ? FrameScheduler::Progress::Done : FrameScheduler::Progress::More;
        },
        nullptr);
    scheduler.request();
    // Nothing runs inside request(): a paint may ask.
    QCOMPARE(calls, 0);
    // A second request while the work is under way starts nothing more.
    scheduler.request();
    QTRY_COMPARE(calls, 3);
    QTest::qWait(50);
    QCOMPARE(calls, 3);

    // Asked again, it starts over.
    scheduler.request();
    QTRY_COMPARE(calls, 6);
    QTest::qWait(50);
    QCOMPARE(calls, 6);
}

void TestFrameScheduler::waitingDoesNotSpin()
{
    int calls = 0;
    bool done = false;
    QElapsedTimer clock;
    clock.start();
    FrameScheduler scheduler(
        [&](const QDeadlineTimer &) {
            ++calls;
            done = clock.elapsed() >= 100;
            return done ? FrameScheduler::Progress::Done : FrameScheduler::Progress::Waiting;
        },
        nullptr);
    scheduler.request();
    QTRY_VERIFY(done);
    // A slice a millisecond at most; a slice per turn of an idle loop would
    // be tens of thousands.
    QVERIFY2(calls <= 110, qPrintable(QString::number(calls)));
    QVERIFY(calls >= 2);
}

QTEST_GUILESS_MAIN(TestFrameScheduler)
#include "tst_framescheduler.moc"
