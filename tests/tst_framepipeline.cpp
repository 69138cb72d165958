// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "render/framepipeline.h"
#include "render/fractalview.h"
#include "addressspacelimit.h"
#include "viewframes.h"

#include <QWidget>
#include <QtTest>

namespace {

// A view that records the frames it is given. While held, it keeps each
// frame on its way, as the raster view does, until released or resized.
class FakeView : public QWidget, public FractalView
{
public:
    FakeView() { m_pipeline = new FramePipeline(this, this); }

    QWidget *widget() override { return this; }
    FramePipeline *pipeline() const override { return m_pipeline; }
    Presented present(const QImage &frame) override
    {
        given.append(frame.size());
        if (windowMissing)
            return Presented::NoRoom;
        if (held) {
            kept = frame;
            return Presented::Later;
        }
        shown.append(frame.copy());
        return Presented::Shown;
    }
    // Shows the frame kept, if any, and takes the next ones as they come.
    void release()
    {
        held = false;
        if (kept.isNull())
            return;
        shown.append(kept.copy());
        kept = QImage();
        m_pipeline->viewReady();
    }

    bool held = false;
    // The memory the window's pixels live in cannot be had.
    bool windowMissing = false;
    QImage kept;
    QVector<QSize> given;
    QVector<QImage> shown;

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // The frame kept is the old size's: dropped.
        if (!kept.isNull()) {
            kept = QImage();
            m_pipeline->viewReady();
        }
    }

private:
    FramePipeline *m_pipeline;
};

// The first cycle's limit of a frame the view was given (row 0 at the bottom).
int limitOf(const QImage &frame)
{
    return firstCycleLimit(upsideDown(frame));
}

} // namespace

// The road of a frame that both views share, on a fake view: the sizes
// frames are computed at, frames that wait for the view to show the one
// before, the animation moving with the frames shown, and frames the memory
// cannot hold.
class TestFramePipeline : public QObject
{
    Q_OBJECT

private slots:
    void boundedSize_data();
    void boundedSize();
    void nextFrameWaitsForTheView();
    void animationMovesWithFramesShown();
    void newSizeRedrawsTheStep();
    void frameWithoutMemory();
    void windowWithoutMemory();
};

void TestFramePipeline::boundedSize_data()
{
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<int>("maxSide");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("as it is") << QSize(1920, 1080) << 16384 << QSize(1920, 1080);
    QTest::newRow("empty") << QSize(0, 1080) << 16384 << QSize(0, 1080);
    QTest::newRow("negative") << QSize(-4, 7) << 16384 << QSize(0, 7);
    QTest::newRow("wider than the display holds") << QSize(20000, 3) << 16384 << QSize(16384, 3);
    QTest::newRow("higher than the display holds") << QSize(3, 20000) << 16384 << QSize(3, 16384);
    QTest::newRow("wider than the picture addresses") << QSize(70000, 3) << 100000 << QSize(65535, 3);
    QTest::newRow("higher than the picture addresses") << QSize(3, 70000) << 100000 << QSize(3, 65535);
    // 2^26 pixels at most, the shape kept, whichever side is the longer.
    QTest::newRow("more pixels than allowed, wide") << QSize(16384, 8192) << 16384 << QSize(11585, 5792);
    QTest::newRow("more pixels than allowed, tall") << QSize(8192, 16384) << 16384 << QSize(5792, 11585);
    QTest::newRow("just within") << QSize(8192, 8192) << 16384 << QSize(8192, 8192);
}

void TestFramePipeline::boundedSize()
{
    QFETCH(QSize, pixels);
    QFETCH(int, maxSide);
    QFETCH(QSize, expected);
    const QSize bounded = FramePipeline::boundedSize(pixels, maxSide);
    QCOMPARE(bounded, expected);
    QVERIFY(qint64(bounded.width()) * bounded.height() <= FramePipeline::MaxPixels);
}

// A view still taking a frame to the screen holds the next one back, and
// the animation with it; the frame it keeps stays as it was given.
void TestFramePipeline::nextFrameWaitsForTheView()
{
    FakeView view;
    const QSize size(64, 40);
    view.resize(size);
    view.held = true;
    view.pipeline()->requestFrame();
    QTRY_VERIFY(!view.kept.isNull());
    const QImage kept = view.kept.copy();
    for (int i = 0; i < 20; ++i) {
        view.pipeline()->requestFrame();
        QTest::qWait(5);
    }
    QCOMPARE(view.given.size(), 1);
    QCOMPARE(view.kept, kept);
    QCOMPARE(view.iterations(), FractalAnimation::FirstLimit);

    // Shown: the animation moves on, and the next frame follows when asked.
    view.release();
    QCOMPARE(view.shown.size(), 1);
    QCOMPARE(view.shown.at(0), upsideDown(firstCycleFrame(size, 10)));
    QCOMPARE(view.iterations(), FractalAnimation::FirstLimit + 1);
    view.pipeline()->requestFrame();
    QTRY_COMPARE(view.shown.size(), 2);
    QCOMPARE(view.shown.at(1), upsideDown(firstCycleFrame(size, 11)));
}

// Frames dropped for a new size, or held by the view, do not move the
// animation: the first frame shown is the cycle's first, and each shown
// frame the next.
void TestFramePipeline::animationMovesWithFramesShown()
{
    FakeView view;
    view.resize(320, 200);
    view.held = true;
    view.pipeline()->start();
    view.show();
    // Each resize lands while the view keeps a complete frame, and drops it;
    // a request (the refresh) follows at once.
    for (int i = 0; i < 6; ++i) {
        QTRY_VERIFY(!view.kept.isNull() && view.kept.size() == view.size());
        view.resize(view.size() + QSize(0, 1));
        view.pipeline()->requestFrame();
    }
    view.release();
    QTRY_VERIFY_WITH_TIMEOUT(view.shown.size() >= 3, 10000);
    QCOMPARE(limitOf(view.shown.at(0)), FractalAnimation::FirstLimit);
    for (int i = 1; i < view.shown.size(); ++i)
        QCOMPARE(limitOf(view.shown.at(i)), limitOf(view.shown.at(i - 1)) + 1);

    // A restart asked for while a frame is under way: the frame after it is
    // the cycle's first.
    view.held = true;
    const int given = view.given.size();
    view.pipeline()->requestFrame();
    QTRY_VERIFY(view.given.size() > given);
    view.pipeline()->restartCycle();
    const int shown = view.shown.size();
    view.release();
    QTRY_VERIFY(view.shown.size() >= shown + 2);
    QCOMPARE(limitOf(view.shown.at(shown + 1)), FractalAnimation::FirstLimit);
}

// A new size shows the step on the screen at that size; only a request moves
// the animation on, so a host resizing the view often does not speed it up.
void TestFramePipeline::newSizeRedrawsTheStep()
{
    FakeView view;
    view.resize(64, 40);
    view.show();
    QTRY_COMPARE(view.shown.size(), 1);
    for (int i = 1; i <= 4; ++i) {
        view.resize(64 + i, 40);
        QTRY_COMPARE(view.shown.size(), 1 + i);
        QCOMPARE(limitOf(view.shown.last()), FractalAnimation::FirstLimit);
    }
    QCOMPARE(view.shown.last(), upsideDown(firstCycleFrame(QSize(68, 40), FractalAnimation::FirstLimit)));
    QCOMPARE(view.iterations(), FractalAnimation::FirstLimit + 1);

    view.pipeline()->requestFrame();
    QTRY_COMPARE(view.shown.size(), 6);
    QCOMPARE(limitOf(view.shown.last()), FractalAnimation::FirstLimit + 1);
}

// A frame that cannot get its memory is dropped, not fatal, and the next is
// computed at half the size, again until one fits; the view shows that one
// stretched. A view of another size tries its full size again.
void TestFramePipeline::frameWithoutMemory()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer holds more address space than any limit could leave");
#endif
    FakeView view;
    const QSize full(2048, 1152); // 14 MB of escape steps and pixels
    view.resize(full);
    {
        const AddressSpaceLimit limit(4 * 1024 * 1024);
        QVERIFY(limit.isSet());
        view.pipeline()->requestFrame();
        QTRY_COMPARE_WITH_TIMEOUT(view.shown.size(), 1, 10000);
    }
    const QSize size = view.shown.at(0).size();
    QVERIFY2(size.width() < full.width(), qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
    int halvings = 0;
    while ((full.width() >> halvings) > size.width())
        ++halvings;
    QCOMPARE(size, QSize(full.width() >> halvings, full.height() >> halvings));
    QVERIFY(limitOf(view.shown.at(0)) > 0);

    view.resize(97, 61);
    QCOMPARE(view.pipeline()->imageSize(), QSize(97, 61));
    view.pipeline()->requestFrame();
    QTRY_COMPARE(view.shown.size(), 2);
    QVERIFY(limitOf(view.shown.at(1)) > 0);
}

// A view whose window cannot get its memory is given frames each half the
// size of the last, to leave it room, until a frame holds under a
// sixty-fourth of the window's pixels; then none. The fixture lands on that
// bound: 32x20 is exactly a sixty-fourth of 256x160.
void TestFramePipeline::windowWithoutMemory()
{
    FakeView view;
    view.windowMissing = true;
    view.resize(256, 160);
    view.show();
    const QVector<QSize> halvings{{256, 160}, {128, 80}, {64, 40}, {32, 20}, {16, 10}};
    QTRY_COMPARE(view.given, halvings);
    for (int i = 0; i < 5; ++i) {
        view.pipeline()->requestFrame();
        QTest::qWait(20);
    }
    QCOMPARE(view.given, halvings);
    QVERIFY(view.shown.isEmpty());
}

QTEST_MAIN(TestFramePipeline)
#include "tst_framepipeline.moc"
