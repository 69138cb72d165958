// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "render/framepipeline.h"
#include "addressspacelimit.h"
#include "viewframes.h"

#include <QWidget>
#include <QtTest>

// The road of a frame that both views share, on a plain widget standing in
// for the view: the sizes frames are computed at, the animation's schedule,
// frames that wait for the view to present the one before, and frames the
// memory cannot hold.
class TestFramePipeline : public QObject
{
    Q_OBJECT

private slots:
    void boundedSize_data();
    void boundedSize();
    void animationSchedule();
    void nextFrameWaitsForPresentation();
    void frameWithoutMemory();
};

void TestFramePipeline::boundedSize_data()
{
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<int>("maxSide");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("as it is") << QSize(1920, 1080) << 16384 << QSize(1920, 1080);
    QTest::newRow("empty") << QSize(0, 1080) << 16384 << QSize(0, 1080);
    QTest::newRow("wider than the display holds") << QSize(20000, 3) << 16384 << QSize(16384, 3);
    QTest::newRow("wider than the picture addresses") << QSize(70000, 3) << 100000 << QSize(65535, 3);
    // 2^26 pixels at most, the shape kept.
    QTest::newRow("more pixels than allowed") << QSize(16384, 8192) << 16384 << QSize(11585, 5792);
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

void TestFramePipeline::animationSchedule()
{
    QWidget view;
    FramePipeline pipeline(&view, FramePipeline::Presentation::Copied, [] {});
    QCOMPARE(pipeline.iterations(), 10);
    for (int frame = 1; frame < 392; ++frame)
        pipeline.advanceAnimation();
    QCOMPARE(pipeline.iterations(), 401);
    QCOMPARE(pipeline.palette().stopCount(), 9);
    pipeline.advanceAnimation();
    QCOMPARE(pipeline.iterations(), 10);
    QVERIFY(pipeline.palette().stopCount() >= 12);
    QVERIFY(pipeline.palette().stopCount() <= 31);
}

// A view still showing a frame holds the next one back: its escape steps
// may be worked out, but it is coloured only once the view has presented.
void TestFramePipeline::nextFrameWaitsForPresentation()
{
    QWidget view;
    const QSize size(64, 40);
    view.resize(size);
    int presents = 0;
    FramePipeline pipeline(&view, FramePipeline::Presentation::DrawnFromFrame, [&] { ++presents; });
    pipeline.requestFrame();
    QVERIFY(waitForFrame(pipeline));
    QCOMPARE(presents, 1);
    QVERIFY(pipeline.isPresenting());
    const QImage first = pipeline.frame().copy();
    QCOMPARE(first, upsideDown(firstCycleFrame(size, 10)));

    for (int i = 0; i < 20; ++i) {
        pipeline.requestFrame();
        QTest::qWait(5);
    }
    QCOMPARE(presents, 1);
    QCOMPARE(pipeline.frameIterations(), 10);
    QCOMPARE(pipeline.frame(), first);

    // Presented: the frame asked for meanwhile follows on its own.
    pipeline.presented();
    QVERIFY(waitForFrame(pipeline, 10));
    QCOMPARE(presents, 2);
    QCOMPARE(pipeline.frameIterations(), 11);
    QCOMPARE(pipeline.frame(), upsideDown(firstCycleFrame(size, 11)));
}

// A frame that cannot get its memory is dropped, not fatal, and the next is
// computed at half the size, again until one fits; the view shows that one
// stretched. A view of another size tries its full size again.
void TestFramePipeline::frameWithoutMemory()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer holds more address space than any limit could leave");
#endif
    QWidget view;
    const QSize full(2048, 1152); // 14 MB of escape steps and pixels
    view.resize(full);
    int presents = 0;
    FramePipeline pipeline(&view, FramePipeline::Presentation::Copied, [&] { ++presents; });
    {
        const AddressSpaceLimit limit(4 * 1024 * 1024);
        QVERIFY(limit.isSet());
        pipeline.requestFrame();
        QVERIFY(waitForFrame(pipeline));
    }
    QCOMPARE(presents, 1);
    const QSize size = pipeline.frameSize();
    QVERIFY2(size.width() < full.width(), qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
    int halvings = 0;
    while ((full.width() >> halvings) > size.width())
        ++halvings;
    QCOMPARE(size, QSize(full.width() >> halvings, full.height() >> halvings));
    QCOMPARE(upsideDown(pipeline.frame()), firstCycleFrame(size, pipeline.frameIterations()));

    pipeline.presented();
    view.resize(97, 61);
    QCOMPARE(pipeline.imageSize(), QSize(97, 61));
    pipeline.requestFrame();
    QVERIFY(waitForFrame(pipeline));
    QCOMPARE(upsideDown(pipeline.frame()), firstCycleFrame(QSize(97, 61), pipeline.frameIterations()));
}

QTEST_MAIN(TestFramePipeline)
#include "tst_framepipeline.moc"
