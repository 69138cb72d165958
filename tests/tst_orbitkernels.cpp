// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "pure/fractalimage.h"
#include "pure/orbitkernels.h"
#include "pure/qtpalette.h"

#include <QtTest>
#include <cstdint>
#include <iterator>
#include <vector>

Q_DECLARE_METATYPE(OrbitKernels::Path)

// Every kernel path against the from-scratch reference: the vector paths take
// pixels side by side and must still give the scalar counts bit for bit.
class TestOrbitKernels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void environmentChoice();
    void fromName_data();
    void fromName();
    void usableIsSupported();
    void kernelsTakeScalarSteps_data();
    void escapeOnTheRadius_data();
    void escapeOnTheRadius();
    void kernelsTakeScalarSteps();
    void pathMatchesReference_data();
    void pathMatchesReference();
    void largeBlocks();

private:
    static bool selectOrSkip(OrbitKernels::Path path);
    OrbitKernels::Path m_initial = OrbitKernels::Scalar;
};

void TestOrbitKernels::initTestCase()
{
    // Before anything else asks: the path the environment chose.
    m_initial = OrbitKernels::current();
}

void TestOrbitKernels::cleanup()
{
    OrbitKernels::select(m_initial);
}

bool TestOrbitKernels::selectOrSkip(OrbitKernels::Path path)
{
    if (!OrbitKernels::supported(path))
        return false;
    return OrbitKernels::select(path) == path;
}

void TestOrbitKernels::environmentChoice()
{
    // ctest runs this with VORLUNA_SIMD unset, "scalar" and a bad value.
    const QByteArray value = qgetenv("VORLUNA_SIMD");
    const OrbitKernels::Path best = OrbitKernels::usable(OrbitKernels::Avx512);
    if (value == "scalar")
        QCOMPARE(m_initial, OrbitKernels::Scalar);
    else if (value.isEmpty() || value == "no-such-path")
        QCOMPARE(m_initial, best);
    QVERIFY(OrbitKernels::supported(m_initial));
}

void TestOrbitKernels::fromName_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("requested"); // -1: the best supported path
    QTest::newRow("scalar") << QByteArray("scalar") << int(OrbitKernels::Scalar);
    QTest::newRow("sse2") << QByteArray("sse2") << int(OrbitKernels::Sse2);
    QTest::newRow("avx2") << QByteArray("avx2") << int(OrbitKernels::Avx2);
    QTest::newRow("avx512") << QByteArray("avx512") << int(OrbitKernels::Avx512);
    QTest::newRow("any case") << QByteArray("AVX2") << int(OrbitKernels::Avx2);
    QTest::newRow("empty") << QByteArray("") << -1;
    QTest::newRow("unknown") << QByteArray("neon") << -1;
    QTest::newRow("prefix") << QByteArray("avx") << -1;
    QTest::newRow("longer") << QByteArray("avx5120") << -1;
    QTest::newRow("trailing space") << QByteArray("scalar ") << -1;
    QTest::newRow("number") << QByteArray("2") << -1;
    QTest::newRow("not ASCII") << QByteArray("sse\xc3\xa9") << -1;
    QTest::newRow("unset") << QByteArray() << -1;
}

void TestOrbitKernels::fromName()
{
    QFETCH(QByteArray, name);
    QFETCH(int, requested);
    const OrbitKernels::Path path = OrbitKernels::fromName(name.isNull() ? nullptr : name.constData());
    QVERIFY(OrbitKernels::supported(path));
    if (requested < 0) {
        QCOMPARE(path, OrbitKernels::usable(OrbitKernels::Avx512));
    } else {
        QVERIFY(path <= requested);
        if (OrbitKernels::supported(OrbitKernels::Path(requested)))
            QCOMPARE(int(path), requested);
    }
}

void TestOrbitKernels::usableIsSupported()
{
    QVERIFY(OrbitKernels::supported(OrbitKernels::Scalar));
#if defined(__x86_64__) || defined(_M_X64)
    QVERIFY(OrbitKernels::supported(OrbitKernels::Sse2));
#endif
    for (int path = 0; path < OrbitKernels::PathCount; ++path) {
        const OrbitKernels::Path usable = OrbitKernels::usable(OrbitKernels::Path(path));
        QVERIFY(usable <= path);
        QVERIFY(OrbitKernels::supported(usable));
        QCOMPARE(OrbitKernels::select(OrbitKernels::Path(path)), usable);
        QCOMPARE(OrbitKernels::current(), usable);
    }
    // Out of range: never a path that does not exist.
    QVERIFY(!OrbitKernels::supported(OrbitKernels::Path(7)));
    QVERIFY(OrbitKernels::supported(OrbitKernels::usable(OrbitKernels::Path(-1))));
}

void TestOrbitKernels::kernelsTakeScalarSteps_data()
{
    QTest::addColumn<OrbitKernels::Path>("path");
    for (int path = 0; path < OrbitKernels::PathCount; ++path)
        QTest::newRow(OrbitKernels::name(OrbitKernels::Path(path))) << OrbitKernels::Path(path);
}

void TestOrbitKernels::kernelsTakeScalarSteps()
{
    // Points of row 403 of a 1920x1080 frame whose escape step changes when
    // any of the step's multiply-adds is fused (rare: a whole small frame may
    // have none), placed at every lane position in turn, and the first
    // orbit step after them; through the first pass and then the later passes.
    QFETCH(OrbitKernels::Path, path);
    if (!selectOrSkip(path))
        QSKIP("this processor or build cannot run this path");
    const OrbitKernels::Functions &kernels = OrbitKernels::functions();
    const double sensitive[] = {-1.1683725, -1.1638225, -1.0808165000000001, -1.0195052499999999,
                                -0.90431149999999993, -0.72515700000000005, 0.37921724999999995, -1.037728};
    const int y = 403;
    std::vector<double> imag(std::size_t(y) + 1, 0.0);
    const double ci = imag[std::size_t(y)] = FractalImage::imagAt(y, 1080);
    QCOMPARE(FractalImage::escapeCount(-1.13, ci, 401), 401);
    for (int shift = 0; shift < OrbitKernels::MaxWidth; ++shift) {
        std::vector<double> real(std::size_t(shift), -2.5); // escapes at once
        real.insert(real.end(), std::begin(sensitive), std::end(sensitive));
        const int w = int(real.size());
        // Padding past the row: a point that never leaves (outside the
        // cardioid and bulb), so a lane past the end that were taken would
        // show as an orbit left pending.
        real.resize(real.size() + OrbitKernels::MaxWidth - 1, -1.13);
        std::vector<double> zr(real.size());
        std::vector<double> zi(real.size());
        std::vector<std::uint32_t> xy(real.size());
        const OrbitKernels::Orbits orbits = {zr.data(), zi.data(), xy.data()};
        for (const int firstSteps : {400, 20}) {
            std::vector<quint16> escape(std::size_t(y + 1) * std::size_t(w), 0xffff);
            quint16 *row = escape.data() + std::size_t(y) * std::size_t(w);
            std::size_t n = kernels.row(real.data(), w, ci, y, firstSteps, row, orbits);
            if (firstSteps < 400) {
                const OrbitKernels::Grid grid = {real.data(), imag.data(), escape.data(), std::size_t(w)};
                n = kernels.orbits(orbits, n, orbits, grid, firstSteps, 400);
            }
            QCOMPARE(n, std::size_t(0)); // all escape before 400 steps
            for (int x = 0; x < w; ++x) {
                const int expected = FractalImage::escapeCount(real[std::size_t(x)], ci, 401);
                if (row[x] != expected)
                    QFAIL(qPrintable(QStringLiteral("shift %1, first pass %2 steps, x %3: %4, expected %5")
                                         .arg(shift).arg(firstSteps).arg(x).arg(row[x]).arg(expected)));
            }
        }
    }
}

void TestOrbitKernels::escapeOnTheRadius_data()
{
    // Points whose orbit lands exactly on |z|^2 = 65536 at step 'onStep' in
    // double arithmetic without fused multiply-adds: exactly for the first
    // two, by rounding for the others (found by searching the neighbours of
    // the roots of |z_n(c)| = 256). A z on the radius stays inside, so each
    // leaves one step later; a test '<' in place of '<=' counts 'onStep'.
    QTest::addColumn<OrbitKernels::Path>("path");
    QTest::addColumn<double>("cr");
    QTest::addColumn<double>("ci");
    QTest::addColumn<int>("onStep");
    struct Point
    {
        const char *name;
        double cr;
        double ci;
        int onStep;
    };
    const Point points[] = {
        {"z1 = -256", -256.0, 0.0, 1},
        {"z1 = 256i", 0.0, 256.0, 1},
        {"z2 = 256 from c > 0", 15.507810593582121, 0.0, 2},
        {"z2 = 256 from c < 0", -16.50781059358212, 0.0, 2},
        {"z3 = 256", 3.5174245846611405, 0.0, 3},
        {"z2 complex", 15.382134219958823, 2.0, 2},
        {"z3 complex", 3.4465508443168686, 0.75, 3},
        {"z3 complex, re z < 0", -3.115786025505277, 3.0, 3},
    };
    for (int path = 0; path < OrbitKernels::PathCount; ++path) {
        for (const Point &point : points)
            QTest::addRow("%s, %s", OrbitKernels::name(OrbitKernels::Path(path)), point.name)
                << OrbitKernels::Path(path) << point.cr << point.ci << point.onStep;
    }
}

void TestOrbitKernels::escapeOnTheRadius()
{
    QFETCH(OrbitKernels::Path, path);
    QFETCH(double, cr);
    QFETCH(double, ci);
    QFETCH(int, onStep);
    const int leaves = onStep + 1;
    const int top = 8;
    QCOMPARE(FractalImage::escapeCount(cr, ci, top), leaves); // the reference
    if (!selectOrSkip(path))
        QSKIP("this processor or build cannot run this path");
    const OrbitKernels::Functions &kernels = OrbitKernels::functions();
    const double filler = -2.5; // leaves at once, in the other lanes
    std::vector<double> imag = {ci};
    // At every lane position, and with the first pass ending before, on and
    // after the step that lands on the radius, so that the landing and the
    // step after it fall in either kernel.
    for (int shift = 0; shift < OrbitKernels::MaxWidth; ++shift) {
        std::vector<double> real(std::size_t(shift) + 2 * OrbitKernels::MaxWidth, filler);
        real[std::size_t(shift)] = cr;
        const int w = shift + OrbitKernels::MaxWidth + 1;
        std::vector<double> zr(real.size());
        std::vector<double> zi(real.size());
        std::vector<std::uint32_t> xy(real.size());
        const OrbitKernels::Orbits orbits = {zr.data(), zi.data(), xy.data()};
        for (int firstSteps = onStep - 1; firstSteps <= top; ++firstSteps) {
            std::vector<quint16> escape(std::size_t(w), 0xffff);
            std::size_t n = kernels.row(real.data(), w, ci, 0, firstSteps, escape.data(), orbits);
            const OrbitKernels::Grid grid = {real.data(), imag.data(), escape.data(), std::size_t(w)};
            n = kernels.orbits(orbits, n, orbits, grid, firstSteps, top);
            QCOMPARE(n, std::size_t(0));
            if (escape[std::size_t(shift)] != leaves)
                QFAIL(qPrintable(QStringLiteral("lane %1, first pass %2 steps: leaves at step %3, expected %4")
                                     .arg(shift).arg(firstSteps).arg(escape[std::size_t(shift)]).arg(leaves)));
        }
    }
}

void TestOrbitKernels::pathMatchesReference_data()
{
    QTest::addColumn<OrbitKernels::Path>("path");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("resizedTo"); // from limit 200 of the first cycle on
    struct Case
    {
        const char *name;
        QSize size;
        QSize resizedTo;
    };
    // Widths that leave the last group of 2, 4 or 8 lanes partly filled,
    // one-pixel axes, and enough pending pixels (thousands) for the orbits
    // to span several blocks.
    const Case cases[] = {
        {"37x23, two cycles", QSize(37, 23), QSize(37, 23)},
        {"37x23 resized to 20x31", QSize(37, 23), QSize(20, 31)},
        {"1x1", QSize(1, 1), QSize(1, 1)},
        {"1x17 resized to 3x9", QSize(1, 17), QSize(3, 9)},
        {"17x1 resized to 7x2", QSize(17, 1), QSize(7, 2)},
        {"13x11 resized to 1x5", QSize(13, 11), QSize(1, 5)},
        {"7x19", QSize(7, 19), QSize(7, 19)},
        {"161x97, several blocks", QSize(161, 97), QSize(161, 97)},
    };
    for (int path = 0; path < OrbitKernels::PathCount; ++path) {
        for (const Case &c : cases)
            QTest::addRow("%s, %s", OrbitKernels::name(OrbitKernels::Path(path)), c.name)
                << OrbitKernels::Path(path) << c.size << c.resizedTo;
    }
}

void TestOrbitKernels::pathMatchesReference()
{
    QFETCH(OrbitKernels::Path, path);
    QFETCH(QSize, size);
    QFETCH(QSize, resizedTo);
    if (!selectOrSkip(path))
        QSKIP("this processor or build cannot run this path");
    QtPalette palette(Qt::black, Qt::white);
    palette.setColorAt(0.3, Qt::red);
    palette.setColorAt(0.6, Qt::blue);
    // Counts at every limit follow from the escape step at the top limit.
    const auto escapeSteps = [](const QSize &s) {
        std::vector<int> steps;
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x)
                steps.push_back(FractalImage::escapeCount(FractalImage::realAt(x, s.width()),
                                                          FractalImage::imagAt(y, s.height()), 401));
        return steps;
    };
    std::vector<int> steps = escapeSteps(size);
    const bool large = size.width() * size.height() > 10000;
    FractalImage incremental;
    QImage reference;
    for (int cycle = 0; cycle < 2; ++cycle) {
        if (cycle == 1)
            palette.setColorAt(0.6, Qt::green);
        for (int limit = 10; limit <= 401; ++limit) {
            if (cycle == 0 && limit == 200 && resizedTo != size) {
                size = resizedTo;
                steps = escapeSteps(size);
            }
            const QImage &image = incremental.render(size, limit, palette);
            for (int y = 0; y < size.height(); ++y) {
                for (int x = 0; x < size.width(); ++x) {
                    const int expected = qMin(steps[std::size_t(y * size.width() + x)], limit);
                    if (incremental.countAt(x, y, limit) != expected)
                        QFAIL(qPrintable(QStringLiteral("count at (%1, %2), limit %3, cycle %4: %5, expected %6")
                                             .arg(x).arg(y).arg(limit).arg(cycle)
                                             .arg(incremental.countAt(x, y, limit)).arg(expected)));
                }
            }
            // The large size's pixels at a few limits only: the reference is slow.
            if (large && limit % 41 != 10)
                continue;
            FractalImage::renderReference(reference, size, limit, palette);
            if (image != reference)
                QFAIL(qPrintable(QStringLiteral("pixels differ at limit %1, cycle %2").arg(limit).arg(cycle)));
        }
    }
}

void TestOrbitKernels::largeBlocks()
{
    // 2048x1024 takes its orbits in blocks of 2^17: two of them at first,
    // on the best path, through the first limits (the rest is as for small
    // blocks).
    const QSize size(2048, 1024);
    const int top = 24;
    QtPalette palette(Qt::black, Qt::white);
    FractalImage incremental;
    std::vector<quint16> steps(std::size_t(size.width()) * std::size_t(size.height()));
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            steps[std::size_t(y) * std::size_t(size.width()) + std::size_t(x)] = quint16(FractalImage::escapeCount(
                FractalImage::realAt(x, size.width()), FractalImage::imagAt(y, size.height()), top));
    for (int limit = 10; limit <= top; ++limit) {
        incremental.render(size, limit, palette);
        if (limit == 14) // the first pass keeps no orbits; this one does
            QVERIFY(incremental.pendingCount() > (std::size_t(1) << 17));
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                if (incremental.countAt(x, y, limit) != qMin<int>(steps[std::size_t(y) * std::size_t(size.width()) + std::size_t(x)], limit))
                    QFAIL(qPrintable(QStringLiteral("count at (%1, %2), limit %3").arg(x).arg(y).arg(limit)));
    }
}

QTEST_GUILESS_MAIN(TestOrbitKernels)
#include "tst_orbitkernels.moc"
