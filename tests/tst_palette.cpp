// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "pure/fractalanimation.h"
#include "pure/qtpalette.h"

#include <QtTest>

namespace {

// Stops like those of a new cycle: black, ten colours at i / 11, white.
void setRandomLikeStops(QtPalette &palette)
{
    const QColor inner[] = {{211, 134, 83}, {17, 240, 96}, {250, 25, 180}, {64, 64, 200}, {120, 220, 30},
                            {5, 90, 160},   {230, 200, 10}, {70, 10, 40},  {180, 180, 255}, {33, 150, 99}};
    palette.reset(Qt::black, Qt::white);
    for (int i = 1; i <= 10; ++i)
        palette.setColorAt(double(i) / 11.0, inner[i - 1]);
}

} // namespace

class TestPalette : public QObject
{
    Q_OBJECT

private slots:
    void blackToWhite_data();
    void blackToWhite();
    void defaultStopsAtNineEntries();
    void betweenStops_data();
    void betweenStops();
    void emptyTable();
    void replaceStop();
    void resetKeepsTableUntilResized();
    void opaqueOutput();
};

void TestPalette::blackToWhite_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QRgb>("expected");
    QTest::addColumn<quint16>("level"); // each component, at 16 bits
    QTest::newRow("first") << 0 << qRgb(0, 0, 0) << quint16(0);
    QTest::newRow("middle") << 1 << QRgb(0xFF808080) << quint16(32768);
    QTest::newRow("last") << 2 << qRgb(255, 255, 255) << quint16(65535);
    QTest::newRow("past the end") << 3 << qRgb(0, 0, 0) << quint16(0);
    QTest::newRow("negative") << -1 << qRgb(0, 0, 0) << quint16(0);
    QTest::newRow("far negative") << INT_MIN << qRgb(0, 0, 0) << quint16(0);
}

void TestPalette::blackToWhite()
{
    QFETCH(int, index);
    QFETCH(QRgb, expected);
    QFETCH(quint16, level);
    QtPalette palette(Qt::black, Qt::white);
    palette.setSize(3);
    QCOMPARE(palette.size(), 3);
    const QColor color = palette.colorAt(index);
    QCOMPARE(color.rgba(), expected);
    QCOMPARE(color.rgba64().red(), level);
    QCOMPARE(color.rgba64().green(), level);
    QCOMPARE(color.rgba64().blue(), level);
}

void TestPalette::defaultStopsAtNineEntries()
{
    const QColor stops[] = {Qt::black,  Qt::red,      QColor(255, 165, 0), Qt::yellow, Qt::green,
                            Qt::blue,   Qt::darkBlue, QColor(139, 0, 255), Qt::white};
    QtPalette palette(Qt::red, Qt::red);
    FractalAnimation::setDefaultStops(palette);
    palette.setSize(9);
    for (int k = 0; k < 9; ++k)
        QCOMPARE(palette.colorAt(k).rgba64(), stops[k].rgba64());
    // Nothing but those nine: between them too, the gradient of the nine.
    QtPalette nine(stops[0], stops[8]);
    for (int k = 1; k < 8; ++k)
        nine.setColorAt(k / 8.0, stops[k]);
    palette.setSize(65);
    nine.setSize(65);
    for (int k = 0; k < 65; ++k)
        QCOMPARE(palette.colorAt(k).rgba64(), nine.colorAt(k).rgba64());
}

// Entries strictly inside a later segment, in the 401-entry table of a
// cycle's last frame: entries at the stops cannot show whether each segment
// starts from the colour of the stop before it. Components at 16 bits,
// worked out from (1 - t) * low + t * high.
void TestPalette::betweenStops_data()
{
    QTest::addColumn<bool>("randomLike");
    QTest::addColumn<int>("index");
    QTest::addColumn<quint16>("red");
    QTest::addColumn<quint16>("green");
    QTest::addColumn<quint16>("blue");
    // f = 130 / 400 = 0.325: orange to yellow, t = 0.6.
    QTest::newRow("default, orange to yellow") << false << 130 << quint16(65535) << quint16(56283) << quint16(0);
    // f = 0.95: violet to white, t = 0.6.
    QTest::newRow("default, violet to white") << false << 380 << quint16(53610) << quint16(39321) << quint16(65535);
    // f = 0.2375: red to orange, t = 0.9; green falls halfway between two
    // levels (0.9 * 42405 = 38164.5), and the sum in double precision just
    // below it, on every Qt.
    QTest::newRow("default, red to orange, halfway") << false << 95 << quint16(65535) << quint16(38164) << quint16(0);
    // f = 0.675: stops 7/11 and 8/11, t = 0.425.
    QTest::newRow("random-like, eighth segment") << true << 270 << quint16(41634) << quint16(30647) << quint16(5847);
    // f = 0.975: stop 10/11 to white, t = 0.725.
    QTest::newRow("random-like, last segment") << true << 390 << quint16(49845) << quint16(58114) << quint16(54510);
}

void TestPalette::betweenStops()
{
    QFETCH(bool, randomLike);
    QFETCH(int, index);
    QFETCH(quint16, red);
    QFETCH(quint16, green);
    QFETCH(quint16, blue);
    QtPalette palette(Qt::black, Qt::white);
    if (randomLike)
        setRandomLikeStops(palette);
    else
        FractalAnimation::setDefaultStops(palette);
    palette.setSize(401);
    const QRgba64 color = palette.colorAt(index).rgba64();
    QCOMPARE(color.red(), red);
    QCOMPARE(color.green(), green);
    QCOMPARE(color.blue(), blue);
    QCOMPARE(color.alpha(), quint16(65535));
}

void TestPalette::emptyTable()
{
    QtPalette palette(Qt::red, Qt::white);
    palette.setSize(5);
    palette.setSize(0);
    QCOMPARE(palette.size(), 0);
    QCOMPARE(palette.colorAt(0), QColor(Qt::red));
    QCOMPARE(palette.colorAt(4), QColor(Qt::red));
}

void TestPalette::replaceStop()
{
    QtPalette palette(Qt::black, Qt::white);
    palette.setColorAt(0.5, Qt::red);
    palette.setColorAt(0.5, Qt::blue);
    palette.setColorAt(1.0, Qt::green);
    palette.setSize(3);
    QCOMPARE(palette.colorAt(1), QColor(Qt::blue));
    QCOMPARE(palette.colorAt(2), QColor(Qt::green));
    // The red stop is gone, between the stops too.
    QtPalette replaced(Qt::black, Qt::green);
    replaced.setColorAt(0.5, Qt::blue);
    palette.setSize(9);
    replaced.setSize(9);
    for (int k = 0; k < 9; ++k)
        QCOMPARE(palette.colorAt(k), replaced.colorAt(k));
}

void TestPalette::resetKeepsTableUntilResized()
{
    QtPalette palette(Qt::black, Qt::white);
    palette.setColorAt(0.5, Qt::red);
    palette.setSize(3);
    palette.reset(Qt::blue, Qt::yellow);
    QCOMPARE(palette.size(), 3);
    QCOMPARE(palette.colorAt(1), QColor(Qt::red));
    palette.setSize(2);
    QCOMPARE(palette.colorAt(0), QColor(Qt::blue));
    QCOMPARE(palette.colorAt(1), QColor(Qt::yellow));
    // The red stop went with the reset: between the ends, blue to yellow.
    QtPalette fresh(Qt::blue, Qt::yellow);
    palette.setSize(3);
    fresh.setSize(3);
    QCOMPARE(palette.colorAt(1), fresh.colorAt(1));
}

void TestPalette::opaqueOutput()
{
    QtPalette palette(QColor(10, 20, 30, 0), QColor(200, 100, 50, 77));
    palette.setSize(4);
    for (int k = 0; k < 4; ++k) {
        QCOMPARE(palette.colorAt(k).alpha(), 255);
        QVERIFY(palette.colorAt(k).isValid());
    }
    QCOMPARE(palette.colorAt(0).rgba(), qRgb(10, 20, 30));
}

QTEST_GUILESS_MAIN(TestPalette)
#include "tst_palette.moc"
