// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "render/fractalview.h"
#include "render/qtfractal.h"
#include "render/qtrasterfractal.h"
#include "viewframes.h"

#include <QOpenGLContext>
#include <QScreen>
#include <QWindow>
#include <QtTest>

#include <functional>
#include <memory>

// The frames both views show, read back from the X server as the screen
// has them: exact pictures through resizes, whole frames when Qt paints
// in the middle of one, and a new size that lands while a frame is on its
// way. ctest runs it at scale factors 1, 1.5 and 2 (QT_SCALE_FACTOR).
class TestFractalViews : public QObject
{
    Q_OBJECT

private slots:
    void sizeHints_data() { backends(); }
    void sizeHints();
    void drawsTheComputedImage_data();
    void drawsTheComputedImage();
    void paintBetweenFrames_data() { backends(); }
    void paintBetweenFrames();
    void resizeWhilePresenting_data() { backends(); }
    void resizeWhilePresenting();

private:
    static void backends();
};

namespace {

using ViewFactory = std::function<FractalView *()>;

QStringList warnings;

void recordWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        warnings << message;
}

// A view of either kind that, while held, keeps the complete frame it is
// given on its way: not yet on the screen.
template<typename Base>
class Holding : public Base
{
public:
    bool held = false;
    int heldPresents = 0;

    FractalView::Presented present(const QImage &frame) override
    {
        if (!held)
            return Base::present(frame);
        ++heldPresents;
        return FractalView::Presented::Later;
    }
    // Drops the frame kept, and takes the next ones as they come.
    void release()
    {
        held = false;
        if (heldPresents > 0)
            Base::pipeline()->viewReady();
    }
};

// Owns a top-level view of either kind.
struct View
{
    explicit View(const QString &backend)
    {
        if (backend == QLatin1String("gl")) {
            auto *gl = new Holding<QtFractal>;
            view = gl;
            hold = [gl] { gl->held = true; };
            release = [gl] { gl->release(); };
            heldPresents = [gl] { return gl->heldPresents; };
        } else {
            auto *raster = new Holding<QtRasterFractal>;
            view = raster;
            hold = [raster] { raster->held = true; };
            release = [raster] { raster->release(); };
            heldPresents = [raster] { return raster->heldPresents; };
        }
        widget.reset(view->widget());
    }
    FractalView *view;
    std::function<void()> hold;
    std::function<void()> release;
    std::function<int()> heldPresents;
    std::unique_ptr<QWidget> widget;
    FramePipeline &pipeline() { return *view->pipeline(); }

    // Shown at that size; false where OpenGL has no context.
    bool show(const QSize &size)
    {
        widget->resize(size);
        widget->show();
        if (!QTest::qWaitForWindowExposed(widget.get()))
            return false;
        if (auto *gl = qobject_cast<QtFractal *>(widget.get()))
            return gl->context() && gl->context()->isValid();
        return true;
    }
    // What the view shows, one pixel per device pixel: the X server's copy
    // of the window for the raster view; the OpenGL view's own framebuffer,
    // since at a fractional scale Qt stretches it into the window by itself.
    QImage screen() const
    {
        QImage image;
        if (auto *gl = qobject_cast<QtFractal *>(widget.get()))
            image = gl->grabFramebuffer();
        else
            image = widget->windowHandle()->screen()->grabWindow(widget->winId()).toImage();
        image.setDevicePixelRatio(1);
        return image.convertToFormat(QImage::Format_RGB32);
    }
    // Turns the event loop until the screen shows a frame of the first cycle
    // at the view's size in device pixels, with a limit above 'after'; false
    // after ten seconds, with what the screen showed.
    bool showsItsFrame(int after, int *limit, QString *why)
    {
        const QDeadlineTimer deadline(10000);
        QSize seen;
        while (!deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            const QImage picture = screen();
            seen = picture.size();
            if (picture.size() != pipeline().imageSize())
                continue;
            if (const int shown = firstCycleLimit(picture, after)) {
                *limit = shown;
                return true;
            }
        }
        *why = QStringLiteral("the screen (%1x%2) shows no frame above %3 at %4x%5")
                   .arg(seen.width())
                   .arg(seen.height())
                   .arg(after)
                   .arg(pipeline().imageSize().width())
                   .arg(pipeline().imageSize().height());
        return false;
    }
};

QSize devicePixels(const QSize &size)
{
    return size * qApp->devicePixelRatio();
}

} // namespace

void TestFractalViews::backends()
{
    QTest::addColumn<QString>("backend");
    QTest::newRow("gl") << QStringLiteral("gl");
    QTest::newRow("raster") << QStringLiteral("raster");
}

void TestFractalViews::sizeHints()
{
    QFETCH(QString, backend);
    View view(backend);
    const int dpiX = view.widget->logicalDpiX();
    const int dpiY = view.widget->logicalDpiY();
    QCOMPARE(view.widget->minimumSizeHint(), QSize(dpiX * 16 / 9, dpiY));
    QCOMPARE(view.widget->sizeHint(), view.widget->minimumSizeHint() * 2);
    if (dpiX == 96 && dpiY == 96)
        QCOMPARE(view.widget->sizeHint(), QSize(340, 192));
}

void TestFractalViews::drawsTheComputedImage_data()
{
    // Sizes the view takes in turn (in its own units).
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QVector<QSize>>("sizes");
    for (const char *backend : {"gl", "raster"}) {
        QTest::addRow("%s: same size twice, then another width", backend)
            << backend << QVector<QSize>{{97, 61}, {97, 61}, {40, 130}};
        QTest::addRow("%s: height alone grows, then shrinks", backend)
            << backend << QVector<QSize>{{97, 61}, {97, 90}, {97, 33}};
        QTest::addRow("%s: width alone grows", backend) << backend << QVector<QSize>{{64, 48}, {96, 48}};
        QTest::addRow("%s: grows by less than twice", backend) << backend << QVector<QSize>{{64, 48}, {90, 60}};
    }
}

void TestFractalViews::drawsTheComputedImage()
{
    QFETCH(QString, backend);
    QFETCH(QVector<QSize>, sizes);
    View view(backend);
    if (!view.show(sizes.first()))
        QSKIP("no OpenGL context can be created here");

    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordWarnings);
    int limit = 0;
    QString why;
    for (const QSize &size : sizes) {
        view.widget->resize(size);
        QCOMPARE(view.pipeline().imageSize(), devicePixels(size));
        QVERIFY2(view.showsItsFrame(limit, &limit, &why), qPrintable(why));
    }
    qInstallMessageHandler(previous);
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
}

// A paint of Qt's own between frames (an expose, a grab) shows what the
// view took in, never the pipeline's picture, which the next frame is
// coloured into: the OpenGL view its texture, the raster view black.
void TestFractalViews::paintBetweenFrames()
{
    QFETCH(QString, backend);
    View view(backend);
    const QSize size(640, 400);
    if (!view.show(size))
        QSKIP("no OpenGL context can be created here");
    int limit = 0;
    QString why;
    QVERIFY2(view.showsItsFrame(0, &limit, &why), qPrintable(why));

    view.hold(); // no frame after this one
    view.widget->repaint();
    const QImage picture = view.screen();
    const QSize pixels = devicePixels(size);
    QImage black(pixels, QImage::Format_RGB32);
    black.fill(Qt::black);
    QVERIFY2(picture == (backend == QLatin1String("gl") ? firstCycleFrame(pixels, limit) : black),
             qPrintable(QStringLiteral("neither frame %1 nor black").arg(limit)));
    // And the frames go on.
    view.release();
    QVERIFY2(view.showsItsFrame(limit, &limit, &why), qPrintable(why));
}

// A new size that lands while a complete frame is on its way to the screen:
// the frame is dropped, and one at the new size follows by itself.
void TestFractalViews::resizeWhilePresenting()
{
    QFETCH(QString, backend);
    View view(backend);
    if (!view.show(QSize(320, 200)))
        QSKIP("no OpenGL context can be created here");
    int limit = 0;
    QString why;
    QVERIFY2(view.showsItsFrame(0, &limit, &why), qPrintable(why));
    view.hold();
    view.view->requestFrame();
    QTRY_VERIFY(view.heldPresents() > 0);
    view.widget->resize(300, 190);
    view.release();
    QVERIFY2(view.showsItsFrame(0, &limit, &why), qPrintable(why));
    QCOMPARE(view.pipeline().imageSize(), devicePixels(QSize(300, 190)));
}

QTEST_MAIN(TestFractalViews)
#include "tst_fractalviews.moc"
