// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "render/framescheduler.h"

#include <QDeadlineTimer>
#include <QtTest>

#include <new>

// The scheduler with a fake piece of work that counts its slices: it runs
// one slice per turn of the event loop until the work is done, without being
// asked again, and a failed allocation drops the work until the next request.
class TestFrameScheduler : public QObject
{
    Q_OBJECT

private slots:
    void slicesGoOnUntilDone();
    void failedAllocationDropsTheWork();
};

namespace {

// Work that is done at its 'slices'-th slice; it throws std::bad_alloc at
// slice 'throwsAt' (0: never).
struct FakeWork
{
    int slices = 3;
    int throwsAt = 0;
    int calls = 0;
    int done = 0;

    FrameScheduler::Work work()
    {
        return [this](const QDeadlineTimer &) {
            ++calls;
            if (calls == throwsAt)
                throw std::bad_alloc();
            return calls % slices == 0;
        };
    }
    FrameScheduler::Done finished()
    {
        return [this] { ++done; };
    }
};

} // namespace

void TestFrameScheduler::slicesGoOnUntilDone()
{
    FakeWork fake;
    FrameScheduler scheduler(fake.work(), fake.finished(), nullptr);
    scheduler.request();
    // Nothing runs inside request(): a paint may ask.
    QCOMPARE(fake.calls, 0);
    // A second request while the work is under way starts nothing more.
    scheduler.request();
    QTRY_COMPARE(fake.done, 1);
    QCOMPARE(fake.calls, 3);
    QTest::qWait(50);
    QCOMPARE(fake.calls, 3);
    QVERIFY(!scheduler.isRunning());

    // Asked again, it starts over.
    scheduler.request();
    QTRY_COMPARE(fake.done, 2);
    QCOMPARE(fake.calls, 6);
}

void TestFrameScheduler::failedAllocationDropsTheWork()
{
    FakeWork fake;
    fake.throwsAt = 2;
    FrameScheduler scheduler(fake.work(), fake.finished(), nullptr);
    scheduler.request();
    QTRY_COMPARE(fake.calls, 2);
    // Dropped: no slice follows on its own, and nothing is done.
    QTest::qWait(50);
    QCOMPARE(fake.calls, 2);
    QCOMPARE(fake.done, 0);
    QVERIFY(!scheduler.isRunning());

    // The next request tries again.
    scheduler.request();
    QTRY_COMPARE(fake.done, 1);
    QCOMPARE(fake.calls, 3);
}

QTEST_GUILESS_MAIN(TestFrameScheduler)
#include "tst_framescheduler.moc"
