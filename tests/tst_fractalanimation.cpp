// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "pure/fractalanimation.h"
#include "pure/fractalimage.h"
#include "pure/qtpalette.h"

#include <QtTest>
#include <cstdlib>

namespace {

struct Stop
{
    double position;
    int red;
    int green;
    int blue;
};

// The stops of the first random palette after srand(1), drawn here in the
// documented order: their number first, then blue, green, red of each.
QVector<Stop> firstRandomStops()
{
    std::srand(1);
    const int n = std::rand() % 20;
    QVector<Stop> stops{{0.0, 0, 0, 0}};
    for (int i = 1; i <= n + 10; ++i) {
        const int blue = std::rand() % 256;
        const int green = std::rand() % 256;
        const int red = std::rand() % 256;
        stops.append({double(i) / double(n + 11), red, green, blue});
    }
    stops.append({1.0, 255, 255, 255});
    return stops;
}

// One component blended between two stops, held at 16 bits as a QColor
// holds it, shown at 8.
int blend(double t, int low, int high)
{
    const double mixed = (1 - t) * (low * 257 / 65535.0) + t * (high * 257 / 65535.0);
    const int wide = qRound(mixed * 65535);
    return qRound(wide / 257.0);
}

QRgb expectedColor(const QVector<Stop> &stops, int count, int limit)
{
    if (count == 0 || count >= limit) // the interior; a point that never escaped: the first stop
        return count == 0 ? qRgb(0, 0, 0) : qRgb(stops[0].red, stops[0].green, stops[0].blue);
    const double f = double(count) / double(limit - 1);
    int high = 1;
    while (f > stops[high].position)
        ++high;
    const Stop &a = stops[high - 1];
    const Stop &b = stops[high];
    const double t = (f - a.position) / (b.position - a.position);
    return qRgb(blend(t, a.red, b.red), blend(t, a.green, b.green), blend(t, a.blue, b.blue));
}

} // namespace

class TestFractalAnimation : public QObject
{
    Q_OBJECT

private slots:
    void randomFrame_data();
    void randomFrame();
};

// Frame 393 at 8 x 5 pixels: the first frame of the second cycle, limit 10,
// the first random palette. The frame tool writes this picture, upside down,
// for --size 8x5 --frame 393: a process that never seeds rand() gets the
// sequence of srand(1).
// Every expected value is worked out in this file: the counts by hand from
// z <- z^2 + c with the radius 256, the colours from the stops above.
void TestFractalAnimation::randomFrame_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("count");
    // Columns are re -2.5, -2, ..., 1; rows im -1, -0.5, 0, 0.5, 1.
    QTest::newRow("c = -2.5 - 1i") << 0 << 0 << 4;
    QTest::newRow("c = 1") << 7 << 2 << 5;
    QTest::newRow("c = 1 + 1i") << 7 << 4 << 5;
    QTest::newRow("c = 0.5") << 6 << 2 << 8;
    QTest::newRow("c = -2, never escapes") << 1 << 2 << 10;
    QTest::newRow("c = 0, cardioid") << 5 << 2 << 0;
}

void TestFractalAnimation::randomFrame()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, count);
    const QVector<Stop> stops = firstRandomStops();

    std::srand(1);
    FractalAnimation animation;
    for (int frame = 1; frame < 393; ++frame)
        animation.advance();
    QCOMPARE(animation.iterations(), 10);
    // The whole gradient is the first random one: every stop, and no other.
    animation.palette().setSize(FractalAnimation::LastLimit);
    for (int k = 1; k < FractalAnimation::LastLimit; ++k)
        QCOMPARE(animation.palette().colorAt(k).rgb(), expectedColor(stops, k, FractalAnimation::LastLimit));
    animation.palette().setSize(animation.iterations());
    FractalImage fractal;
    const QImage &image = fractal.render(QSize(8, 5), animation.iterations(), animation.palette());
    QCOMPARE(image.pixel(x, y), expectedColor(stops, count, 10));
}

QTEST_GUILESS_MAIN(TestFractalAnimation)
#include "tst_fractalanimation.moc"
