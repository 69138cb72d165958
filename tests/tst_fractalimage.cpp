// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "pure/fractalanimation.h"
#include "pure/fractalimage.h"
#include "pure/qtpalette.h"

#include <QtTest>
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

class TestFractalImage : public QObject
{
    Q_OBJECT

private slots:
    void escapeCount_data();
    void escapeCount();
    void cornerMapping_data();
    void cornerMapping();
    void referenceImage();
    void degenerateSizes_data();
    void degenerateSizes();
    void incrementalMatchesReference_data();
    void incrementalMatchesReference();
    void incrementalEmptySize();
    void slicedMatchesWhole_data();
    void slicedMatchesWhole();
    void survivesFailedAllocation_data();
    void survivesFailedAllocation();
    void largestSize();
};

void TestFractalImage::escapeCount_data()
{
    QTest::addColumn<double>("cr");
    QTest::addColumn<double>("ci");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("count");
    QTest::newRow("0.5") << 0.5 << 0.0 << 10 << 8;
    QTest::newRow("0.5, high limit") << 0.5 << 0.0 << 401 << 8;
    QTest::newRow("1.0") << 1.0 << 0.0 << 10 << 5;
    QTest::newRow("-2.5-1i") << -2.5 << -1.0 << 10 << 4;
    QTest::newRow("-2 never escapes") << -2.0 << 0.0 << 10 << 10;
    QTest::newRow("-2 at 401") << -2.0 << 0.0 << 401 << 401;
    QTest::newRow("0.5 capped by limit 5") << 0.5 << 0.0 << 5 << 5;
    QTest::newRow("-1 bulb") << -1.0 << 0.0 << 10 << 0;
    QTest::newRow("0 cardioid") << 0.0 << 0.0 << 10 << 0;
}

void TestFractalImage::escapeCount()
{
    QFETCH(double, cr);
    QFETCH(double, ci);
    QFETCH(int, limit);
    QFETCH(int, count);
    QCOMPARE(FractalImage::escapeCount(cr, ci, limit), count);
}

void TestFractalImage::cornerMapping_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::newRow("1920x1080") << 1920 << 1080;
    QTest::newRow("2x2") << 2 << 2;
    QTest::newRow("1x1") << 1 << 1;
}

void TestFractalImage::cornerMapping()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QCOMPARE(FractalImage::realAt(0, w), -2.5);
    QCOMPARE(FractalImage::imagAt(0, h), -1.0);
    if (w > 1)
        QCOMPARE(FractalImage::realAt(w - 1, w), 1.0);
    if (h > 1)
        QCOMPARE(FractalImage::imagAt(h - 1, h), 1.0);
}

void TestFractalImage::referenceImage()
{
    // The first stop is not black, so the interior (black) and the points
    // that never escape (the first stop's colour) cannot be mistaken.
    const QColor firstStop(0, 96, 160);
    QtPalette palette(firstStop, Qt::white);
    palette.setColorAt(0.5, Qt::red);
    palette.setSize(10);
    QImage image;
    FractalImage::renderReference(image, QSize(8, 5), 10, palette);
    QCOMPARE(image.size(), QSize(8, 5));
    QCOMPARE(image.format(), QImage::Format_RGB32);
    // Row 0 is im = -1: its first pixel is c = -2.5 - 1i, which escapes at 4.
    QCOMPARE(image.pixel(0, 0), palette.colorAt(4).rgb());
    // Row 2 is im = 0: c = -2 never escapes, c = 0 is in the cardioid.
    QCOMPARE(image.pixel(1, 2), firstStop.rgb());
    QCOMPARE(image.pixel(5, 2), qRgb(0, 0, 0));
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 8; ++x) {
            const int k = FractalImage::escapeCount(FractalImage::realAt(x, 8), FractalImage::imagAt(y, 5), 10);
            const QRgb expected = k == 0 ? qRgb(0, 0, 0) : palette.colorAt(k).rgb();
            QCOMPARE(image.pixel(x, y), expected);
        }
    }
    // Same size again: the image is reused, not reallocated.
    const uchar *bits = image.constBits();
    palette.setSize(11);
    FractalImage::renderReference(image, QSize(8, 5), 11, palette);
    QCOMPARE(image.constBits(), bits);
}

void TestFractalImage::degenerateSizes_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("one column") << QSize(1, 7);
    QTest::newRow("one row") << QSize(7, 1);
    QTest::newRow("one pixel") << QSize(1, 1);
    QTest::newRow("zero width") << QSize(0, 7);
    QTest::newRow("zero height") << QSize(7, 0);
    QTest::newRow("negative") << QSize(-3, -3);
}

void TestFractalImage::degenerateSizes()
{
    QFETCH(QSize, size);
    QtPalette palette(Qt::black, Qt::white);
    palette.setSize(10);
    QImage image(4, 4, QImage::Format_RGB32);
    FractalImage::renderReference(image, size, 10, palette);
    if (size.isEmpty()) {
        QVERIFY(image.isNull());
        return;
    }
    // A one-pixel axis maps to the low edge of its range instead of NaN, so
    // the picture is a real slice of the set rather than one flat colour.
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const double cr = FractalImage::realAt(x, size.width());
            const double ci = FractalImage::imagAt(y, size.height());
            QVERIFY(std::isfinite(cr) && std::isfinite(ci));
            const int k = FractalImage::escapeCount(cr, ci, 10);
            QCOMPARE(image.pixel(x, y), k == 0 ? qRgb(0, 0, 0) : palette.colorAt(k).rgb());
        }
    }
}

void TestFractalImage::incrementalMatchesReference_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("resizedTo"); // from the middle of the first cycle on
    QTest::newRow("two cycles") << QSize(37, 23) << QSize(37, 23);
    QTest::newRow("resize mid-cycle") << QSize(37, 23) << QSize(20, 31);
    // Buffers that would be big enough for less than twice the size are not.
    QTest::newRow("grows by less than twice") << QSize(37, 23) << QSize(37, 40);
    QTest::newRow("one column") << QSize(1, 17) << QSize(1, 17);
    QTest::newRow("one row to two rows") << QSize(19, 1) << QSize(19, 2);
}

void TestFractalImage::incrementalMatchesReference()
{
    QFETCH(QSize, size);
    QFETCH(QSize, resizedTo);
    // A first stop other than black: counts at and past the limit take it.
    QtPalette palette(QColor(0, 96, 160), Qt::white);
    palette.setColorAt(0.3, Qt::red);
    palette.setColorAt(0.6, Qt::blue);
    FractalImage incremental;
    QImage reference;
    for (int cycle = 0; cycle < 2; ++cycle) {
        if (cycle == 1)
            palette.setColorAt(0.6, Qt::green);
        for (int limit = FractalAnimation::FirstLimit; limit <= FractalAnimation::LastLimit; ++limit) {
            if (cycle == 0 && limit == 200)
                size = resizedTo;
            palette.setSize(limit);
            const QImage &image = incremental.render(size, limit, palette);
            FractalImage::renderReference(reference, size, limit, palette);
            for (int y = 0; y < size.height(); ++y) {
                for (int x = 0; x < size.width(); ++x) {
                    const int expected = FractalImage::escapeCount(FractalImage::realAt(x, size.width()),
                                                                   FractalImage::imagAt(y, size.height()), limit);
                    if (incremental.countAt(x, y, limit) != expected)
                        QFAIL(qPrintable(QStringLiteral("count at (%1, %2), limit %3, cycle %4: %5, expected %6")
                                             .arg(x).arg(y).arg(limit).arg(cycle)
                                             .arg(incremental.countAt(x, y, limit)).arg(expected)));
                }
            }
            if (image != reference)
                QFAIL(qPrintable(QStringLiteral("pixels differ at limit %1, cycle %2").arg(limit).arg(cycle)));
        }
    }
}

void TestFractalImage::incrementalEmptySize()
{
    QtPalette palette(Qt::black, Qt::white);
    palette.setSize(11);
    FractalImage incremental;
    QVERIFY(incremental.render(QSize(0, 9), 10, palette).isNull());
    QCOMPARE(incremental.render(QSize(3, 2), 11, palette).size(), QSize(3, 2));
    QVERIFY(incremental.render(QSize(3, 0), 12, palette).isNull());
    QCOMPARE(incremental.stateBytes(), std::size_t(0));
}

void TestFractalImage::slicedMatchesWhole_data()
{
    // In the middle of the pass for limit 'during' (after its third slice),
    // the view asks for another limit or size.
    QTest::addColumn<int>("during");
    QTest::addColumn<int>("limitThen");
    QTest::addColumn<QSize>("sizeThen");
    // Frames whose work took more than one slice: always the same, as the
    // picture is. A cycle cuts the first pass, the orbits' collection and
    // the first two passes over them.
    QTest::addColumn<int>("slicedFrames");
    QTest::newRow("one cycle") << -1 << 0 << QSize() << 4;
    QTest::newRow("cycle restarted mid-pass") << 24 << FractalAnimation::FirstLimit << QSize() << 4;
    QTest::newRow("limit raised mid-pass") << 17 << 300 << QSize() << 2;
    QTest::newRow("resized mid-pass") << 10 << 0 << QSize(311, 233) << 3;
}

void TestFractalImage::slicedMatchesWhole()
{
    QFETCH(int, during);
    QFETCH(int, limitThen);
    QFETCH(QSize, sizeThen);
    QFETCH(int, slicedFrames);
    // Large enough that a pass over the pending orbits takes several runs.
    QSize size(400, 260);
    QtPalette palette(QColor(0, 96, 160), Qt::white);
    palette.setColorAt(0.45, Qt::red);
    FractalImage sliced;
    FractalImage whole;
    // A deadline already past: every call does the least it may.
    const QDeadlineTimer expired(0);
    int slicedCount = 0;
    int coloredInParts = 0;
    for (int limit = FractalAnimation::FirstLimit; limit <= FractalAnimation::LastLimit; limit += 7) {
        int calls = 1;
        while (!sliced.prepare(size, limit, expired)) {
            if (calls++ == 3 && limit == during) {
                during = -1;
                limit = limitThen ? limitThen : limit;
                size = sizeThen.isValid() ? sizeThen : size;
            }
            QVERIFY2(calls < 100000, "no headway");
        }
        slicedCount += calls > 1;
        palette.setSize(limit);
        const QImage expected = whole.render(size, limit, palette).copy();
        // Prepared: what is left is the colouring, cut as finely as it goes.
        QVERIFY(sliced.prepare(size, limit, expired));
        sliced.beginColoring(limit, palette);
        int parts = 1;
        while (!sliced.continueColoring(expired))
            QVERIFY2(parts++ < 100000, "no headway");
        coloredInParts += parts > 1;
        if (sliced.image() != expected)
            QFAIL(qPrintable(QStringLiteral("pixels differ at limit %1").arg(limit)));
    }
    QCOMPARE(slicedCount, slicedFrames);
    QVERIFY(coloredInParts > 0);
}

void TestFractalImage::survivesFailedAllocation_data()
{
    // Address space allowed beyond what the process holds, for frames that
    // need about 12 MB of escape steps and 24 MB of image from the first on,
    // and 10 MB of orbits from the fifth (limit 14) on.
    QTest::addColumn<int>("headroomMB");
    QTest::addColumn<int>("failsAt");
    QTest::newRow("escape steps") << 4 << 10;
    QTest::newRow("image") << 20 << 10;
    QTest::newRow("orbits, halfway") << 44 << 14;
}

void TestFractalImage::survivesFailedAllocation()
{
#ifdef Q_OS_LINUX
    QFETCH(int, headroomMB);
    QFETCH(int, failsAt);
    QtPalette palette(Qt::black, Qt::white);
    palette.setColorAt(0.5, Qt::red);
    FractalImage incremental;
    const QSize small(37, 23);
    for (int limit = 10; limit <= 20; ++limit)
        incremental.render(small, limit, palette);

    const QSize large(3000, 2000);
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_AS, &saved), 0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    QVERIFY(statm.open(QIODevice::ReadOnly));
    const rlim_t held = rlim_t(statm.readAll().split(' ').value(0).toULongLong()) * rlim_t(sysconf(_SC_PAGESIZE));
    rlimit tight = saved;
    tight.rlim_cur = held + rlim_t(headroomMB) * 1024 * 1024;
    QCOMPARE(setrlimit(RLIMIT_AS, &tight), 0);
    // A user-mode emulator (qemu-user) accepts the limit but keeps it from
    // the kernel, whose limit would bind the emulator itself: then a mapping
    // far beyond it is granted.
    const std::size_t beyond = std::size_t(headroomMB + 256) << 20;
    void *const probe = mmap(nullptr, beyond, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (probe != MAP_FAILED) {
        munmap(probe, beyond);
        QCOMPARE(setrlimit(RLIMIT_AS, &saved), 0);
        QSKIP("the address-space limit is not enforced here (a user-mode emulator keeps it from the kernel)");
    }
    int thrownAt = 0;
    try {
        for (int limit = 10; limit <= failsAt; ++limit) {
            thrownAt = limit;
            incremental.render(large, limit, palette);
        }
        thrownAt = 0;
    } catch (const std::bad_alloc &) {
    }
    QCOMPARE(setrlimit(RLIMIT_AS, &saved), 0);
    QCOMPARE(thrownAt, failsAt);

    // Still a working object: the same size again, with only the pixels
    // still inside pending, then another size, next to the reference.
    // (Pending pixels hold the highest value: the steps taken, plus one.)
    incremental.render(large, 10, palette);
    std::vector<int> counts;
    for (int y = 0; y < large.height(); ++y)
        for (int x = 0; x < large.width(); ++x)
            counts.push_back(incremental.countAt(x, y, FractalImage::MaxLimit));
    const int top = *std::max_element(counts.cbegin(), counts.cend());
    QVERIFY(top >= 10);
    QCOMPARE(incremental.pendingCount(), std::size_t(std::count(counts.cbegin(), counts.cend(), top)));
    QImage reference;
    for (const QSize &size : {large, small}) {
        for (int limit = 10; limit <= 11; ++limit) {
            const QImage &image = incremental.render(size, limit, palette);
            FractalImage::renderReference(reference, size, limit, palette);
            QVERIFY(image == reference);
        }
    }
#else
    QSKIP("limits the address space with setrlimit(), a Linux call");
#endif
}

// The kept orbits address 65,535 columns and rows; a wider or higher size
// gets no picture rather than one with counts in the wrong pixels.
void TestFractalImage::largestSize()
{
    QtPalette palette(Qt::black, Qt::white);
    palette.setColorAt(0.5, Qt::red);
    FractalImage incremental;
    QImage reference;
    const QSize largest(FractalImage::MaxSide, 2);
    for (int limit = 10; limit <= 14; ++limit) {
        const QImage &image = incremental.render(largest, limit, palette);
        FractalImage::renderReference(reference, largest, limit, palette);
        QVERIFY(image == reference);
    }
    QVERIFY(incremental.render(QSize(FractalImage::MaxSide + 1, 2), 10, palette).isNull());
    QVERIFY(incremental.render(QSize(2, FractalImage::MaxSide + 1), 10, palette).isNull());
    QCOMPARE(incremental.stateBytes(), std::size_t(0));
}

QTEST_GUILESS_MAIN(TestFractalImage)
#include "tst_fractalimage.moc"
