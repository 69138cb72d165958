// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "render/serverfence.h"
#include "servergrab.h"

#include <QtTest>
#include <QWidget>

// The fence on Qt's own X connection, with the X server held by another
// connection of the test's (ServerGrab) so that it is certain to be behind.
class TestServerFence : public QObject
{
    Q_OBJECT

private slots:
    void passesOnceServerCatchesUp_data();
    void passesOnceServerCatchesUp();
    void nothingToWaitFor();
};

void TestServerFence::passesOnceServerCatchesUp_data()
{
    QTest::addColumn<int>("marks");
    QTest::newRow("one mark") << 1;
    // A new mark takes the place of the one before.
    QTest::newRow("marked again") << 2;
}

void TestServerFence::passesOnceServerCatchesUp()
{
    QFETCH(int, marks);
    // A window, so that Qt's connection has drawn something before.
    QWidget window;
    window.resize(64, 48);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    ServerFence fence;
    ServerGrab grab;
    QVERIFY(grab.isHeld());
    for (int i = 0; i < marks; ++i)
        fence.mark();
    // The server answers nobody else: the fence cannot have been reached,
    // however long the program asks.
    QTest::qWait(200);
    QVERIFY(!fence.hasPassed());
    QVERIFY(grab.release());
    QTRY_VERIFY(fence.hasPassed());
    // Until the next mark, nothing is outstanding.
    QVERIFY(fence.hasPassed());
}

void TestServerFence::nothingToWaitFor()
{
    ServerFence fence;
    QVERIFY(fence.hasPassed());
}

QTEST_MAIN(TestServerFence)
#include "tst_serverfence.moc"
