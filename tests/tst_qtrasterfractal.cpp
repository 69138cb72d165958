// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "pure/fractalanimation.h"
#include "render/qtrasterfractal.h"
#include "servergrab.h"
#include "viewframes.h"

#include <QScreen>
#include <QWindow>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The raster view, with a hook run each time a frame is out to the screen,
// the frames it was given, and, on request, no time for more than a band of
// one row a slice.
class LoggedView : public QtRasterFractal
{
public:
    std::function<void()> onShown;
    int framesShown = 0;
    bool oneRowABand = false;
    bool midFrame = false; // a frame is on its way
    bool betweenBands = false; // and some of its bands are in the window's memory
    QImage lastShown;
    QImage underWay;

    LoggedView()
    {
        connect(this, &QtRasterFractal::frameShown, this, [this] {
            midFrame = false;
            ++framesShown;
            lastShown = underWay;
            if (onShown)
                onShown();
        });
    }

    Presented present(const QImage &frame) override
    {
        underWay = frame.copy();
        const Presented presented = QtRasterFractal::present(frame);
        midFrame = presented == Presented::Later;
        return presented;
    }

protected:
    FrameScheduler::Progress drawBands(const QDeadlineTimer &deadline) override
    {
        const FrameScheduler::Progress progress = QtRasterFractal::drawBands(oneRowABand ? QDeadlineTimer(0) : deadline);
        betweenBands = progress == FrameScheduler::Progress::More;
        return progress;
    }
};

QImage screenOf(QWidget &view)
{
    return view.windowHandle()->screen()->grabWindow(view.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

// What only the raster view does: it draws a frame in bands, between turns of
// the event loop, and yet the screen changes from one whole frame to the
// next; and it starts no frame while the display server is behind.
class TestQtRasterFractal : public QObject
{
    Q_OBJECT

private slots:
    void framesShowWhole_data();
    void framesShowWhole();
    void framesWaitForTheServer();
    void paintAfterResizeAwayAndBack();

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

void TestQtRasterFractal::framesShowWhole_data()
{
    QTest::addColumn<bool>("exposed");
    QTest::newRow("left alone") << false;
    // An expose flushes what the window's memory holds, bands of the new
    // frame over the old one's rest included.
    QTest::newRow("exposed between bands") << true;
}

void TestQtRasterFractal::framesShowWhole()
{
    QFETCH(bool, exposed);
    LoggedView view;
    const QSize size(240, 150);
    showAnimating(&view, size);
    if (QTest::currentTestFailed())
        return;
    // A band of one row a turn: a frame takes 150 turns of the loop.
    view.oneRowABand = true;

    // The screen, read between the slices: each time, whole, the last frame
    // shown, even when an expose came between the bands of the next.
    int midFrame = 0;
    const int until = view.iterations() + 4;
    const QDeadlineTimer deadline(20000);
    while (view.iterations() < until && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        const bool partWay = view.midFrame;
        if (view.betweenBands && exposed) {
            QExposeEvent expose(QRect(QPoint(), view.windowHandle()->size()));
            QCoreApplication::sendEvent(view.windowHandle(), &expose);
        }
        const QImage picture = screenOf(view);
        if (picture != upsideDown(view.lastShown))
            QFAIL(qPrintable(QStringLiteral("the screen is not frame %1, the last one shown (%2 is under way)")
                                 .arg(firstCycleLimit(upsideDown(view.lastShown)))
                                 .arg(firstCycleLimit(upsideDown(view.underWay)))));
        if (partWay)
            ++midFrame;
    }
    QVERIFY(!deadline.hasExpired());
    // Many of the reads fell while a frame was being drawn.
    QVERIFY2(midFrame >= 10, qPrintable(QString::number(midFrame)));
}

void TestQtRasterFractal::framesWaitForTheServer()
{
    LoggedView view;
    showAnimating(&view, QSize(320, 200));
    if (QTest::currentTestFailed())
        return;

    // The server is held from the moment a frame has gone out, as if it were
    // still reading it, and a paint of Qt's own follows (a grab, which sends
    // nothing): the view sets its fence again, behind the grab, before its
    // next frame, and what it sends from then on stays unread.
    std::unique_ptr<ServerGrab> grab;
    int shownBefore = 0;
    int limit = 0;
    view.onShown = [&] {
        if (!grab) {
            grab = std::make_unique<ServerGrab>();
            view.grab();
            shownBefore = view.framesShown;
            limit = view.iterations(); // the next frame's: this one counts as shown
        }
    };
    QTRY_VERIFY(grab);
    QVERIFY(grab->isHeld());
    view.onShown = nullptr;
    // No later frame goes out while the server is behind, and the animation
    // stays where it was while the event loop turns.
    QTest::qWait(600);
    const int shownHeld = view.framesShown;
    const int limitHeld = view.iterations();
    QVERIFY2(grab->release(), "the program waited for the server");
    QCOMPARE(shownHeld, shownBefore);
    QCOMPARE(limitHeld, limit);

    // Once it has caught up, frames go out again.
    QTRY_VERIFY(view.iterations() > limitHeld + 1);
}

// A paint of Qt's own (here a grab, which paints as an expose does) shows a
// whole frame or black, whatever the frame under way: here one at a smaller
// size, some turns of the loop into its first steps, which reuse the
// picture's memory, when the view is resized back. How far a turn's slice
// gets is the machine's to say: the turns are swept.
void TestQtRasterFractal::paintAfterResizeAwayAndBack()
{
    QtRasterFractal view;
    const QSize size(2800, 1750);
    view.resize(size);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const qreal ratio = view.devicePixelRatioF();
    QImage black(size * ratio, QImage::Format_RGB32);
    black.fill(Qt::black);
    for (int turns = 1; turns <= 8; ++turns) {
        const int limit = view.iterations();
        QTRY_VERIFY_WITH_TIMEOUT(view.iterations() > limit, 10000);
        view.resize(2600, 1600); // its first steps take several slices
        for (int turn = 0; turn < turns; ++turn)
            QCoreApplication::processEvents();
        view.resize(size);
        const QImage picture = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const int shown = view.iterations() - 1;
        QVERIFY2(picture == black || picture == firstCycleFrame(size * ratio, shown)
                     || picture == firstCycleFrame(size * ratio, shown + 1),
                 qPrintable(QStringLiteral("%1 turns away: neither black nor frame %2 or %3")
                                .arg(turns)
                                .arg(shown)
                                .arg(shown + 1)));
    }
}

QTEST_MAIN(TestQtRasterFractal)
#include "tst_qtrasterfractal.moc"
