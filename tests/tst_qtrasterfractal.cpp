// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "pure/fractalanimation.h"
#include "render/qtrasterfractal.h"
#include "servergrab.h"
#include "viewframes.h"

#include <QtTest>

namespace {

// The parts of the view each of its paints covered, in order; onPaint is
// called as each paint begins.
class PaintLog : public QObject
{
public:
    explicit PaintLog(QWidget *view) { view->installEventFilter(this); }
    QVector<QRect> rects;
    std::function<void(const QRect &)> onPaint;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            const QRect rect = static_cast<QPaintEvent *>(event)->rect();
            rects.append(rect);
            if (onPaint)
                onPaint(rect);
        }
        return QObject::eventFilter(watched, event);
    }
};

bool startsFrame(const QRect &rect)
{
    return rect.top() == 0;
}

} // namespace

class TestQtRasterFractal : public QObject
{
    Q_OBJECT

private slots:
    void framesGoOutInBands();
    void framesWaitForTheServer();
    void paintDuringColouring();

private:
    void showAnimating(QtRasterFractal *view, const QSize &size);
};

// Shows the view at that size, on until a few frames have gone out.
void TestQtRasterFractal::showAnimating(QtRasterFractal *view, const QSize &size)
{
    view->resize(size);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view));
    QTRY_VERIFY(view->iterations() > FractalAnimation::FirstLimit + 1);
}

void TestQtRasterFractal::framesGoOutInBands()
{
    // Large enough that the first frame, drawn into the window's new memory,
    // takes more than one band.
    QtRasterFractal view;
    PaintLog log(&view);
    showAnimating(&view, QSize(1280, 800));
    if (QTest::currentTestFailed())
        return;

    // The first paint of a frame's first band, then bands, one after the
    // other, the view's width each, down to its bottom.
    int at = 0;
    while (at < log.rects.size() && !(log.rects.at(at).top() == 0 && log.rects.at(at).height() < view.height()))
        ++at;
    QVERIFY2(at < log.rects.size(), "no frame went out in more than one band");
    int row = 0;
    for (; at < log.rects.size() && row < view.height(); ++at) {
        const QRect band = log.rects.at(at);
        QCOMPARE(band, QRect(0, row, view.width(), band.height()));
        row += band.height();
    }
    QCOMPARE(row, view.height());
}

void TestQtRasterFractal::framesWaitForTheServer()
{
    QtRasterFractal view;
    PaintLog log(&view);
    showAnimating(&view, QSize(320, 200));
    if (QTest::currentTestFailed())
        return;

    // The server is held from the moment a frame starts going out: what the
    // view sends from then on stays unread.
    std::unique_ptr<ServerGrab> grab;
    int limit = 0;
    log.onPaint = [&](const QRect &rect) {
        if (!grab && startsFrame(rect)) {
            grab = std::make_unique<ServerGrab>();
            limit = view.iterations();
            log.rects.clear();
        }
    };
    QTRY_VERIFY(grab);
    QVERIFY(grab->isHeld());
    log.onPaint = nullptr;
    // No later frame starts going out (its first band would begin at the
    // top) while the server is behind, and the animation stays where it was,
    // one coloured frame at most ahead, while the event loop turns.
    QTest::qWait(600);
    const bool frameStarted = std::any_of(log.rects.cbegin(), log.rects.cend(), startsFrame);
    const int limitHeld = view.iterations();
    QVERIFY2(grab->release(), "the program waited for the server");
    QVERIFY(!frameStarted);
    QVERIFY(limitHeld <= limit + 1);

    // Once it has caught up, frames go out again.
    QTRY_VERIFY(std::any_of(log.rects.cbegin(), log.rects.cend(), startsFrame));
    QTRY_VERIFY(view.iterations() > limitHeld + 1);
}

// A paint while the next frame is being coloured (an expose, a grab) draws
// the last complete frame, never a mix of the two.
void TestQtRasterFractal::paintDuringColouring()
{
    QtRasterFractal view;
    const QSize size(640, 400); // coloured in four slices at the least each
    FramePipeline &pipeline = *view.pipeline();
    pipeline.setSliceMs(0);
    view.resize(size);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(waitForFrame(pipeline));
    const int limit = pipeline.frameIterations();
    const QImage before = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(before, firstCycleFrame(size, limit));

    QVERIFY(waitForColouring(pipeline));
    QCOMPARE(pipeline.frameIterations(), limit);
    QCOMPARE(view.grab().toImage().convertToFormat(QImage::Format_RGB32), before);
    QVERIFY(waitForFrame(pipeline, limit));
    QCOMPARE(view.grab().toImage().convertToFormat(QImage::Format_RGB32),
             firstCycleFrame(size, pipeline.frameIterations()));
}

QTEST_MAIN(TestQtRasterFractal)
#include "tst_qtrasterfractal.moc"
