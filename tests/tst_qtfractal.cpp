// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "render/qtfractal.h"
#include "addressspacelimit.h"
#include "pure/qtpalette.h"

#include <QOpenGLContext>
#include <QtTest>
#include <cstdlib>
#include <functional>

namespace {

QStringList warnings;

void recordWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        warnings << message;
}

} // namespace

class TestQtFractal : public QObject
{
    Q_OBJECT

private slots:
    void sizeHints();
    void animationSchedule();
    void randomPaletteDrawOrder();
    void drawsTheComputedImage();
    void emptyViewPaints();
    void contextRecreated_data();
    void contextRecreated();
    void frameWithoutMemory();
    void sizeBeyondTheRenderer();
};

void TestQtFractal::sizeHints()
{
    QtFractal view;
    const int dpiX = view.logicalDpiX();
    const int dpiY = view.logicalDpiY();
    QCOMPARE(view.minimumSizeHint(), QSize(dpiX * 16 / 9, dpiY));
    QCOMPARE(view.sizeHint(), view.minimumSizeHint() * 2);
    if (dpiX == 96 && dpiY == 96)
        QCOMPARE(view.sizeHint(), QSize(340, 192));
}

void TestQtFractal::animationSchedule()
{
    QtFractal view;
    QCOMPARE(view.iterations(), 10);
    for (int frame = 1; frame < 392; ++frame)
        view.advanceAnimation();
    QCOMPARE(view.iterations(), 401);
    QCOMPARE(view.palette()->stopCount(), 9);
    view.advanceAnimation();
    QCOMPARE(view.iterations(), 10);
    QVERIFY(view.palette()->stopCount() >= 12);
    QVERIFY(view.palette()->stopCount() <= 31);
}

void TestQtFractal::randomPaletteDrawOrder()
{
    // n is drawn first, then blue, green, red of each colour in turn.
    std::srand(7);
    const int n = std::rand() % 20;
    QtPalette expected(Qt::black, Qt::white);
    for (int i = 1; i <= n + 10; ++i) {
        const int blue = std::rand() % 256;
        const int green = std::rand() % 256;
        const int red = std::rand() % 256;
        expected.setColorAt(double(i) / double(n + 11), QColor(red, green, blue));
    }
    expected.setSize(401);

    std::srand(7);
    QtFractal view;
    view.resize(2, 2);
    for (int frame = 1; frame < 392 + 392; ++frame)
        view.advanceAnimation();
    QCOMPARE(view.iterations(), 401);
    view.computeImage(); // sizes the view's table to 401
    QCOMPARE(view.palette()->stopCount(), n + 12);
    for (int k = 0; k < 401; ++k)
        QCOMPARE(view.palette()->colorAt(k).rgba64(), expected.colorAt(k).rgba64());
}

void TestQtFractal::drawsTheComputedImage()
{
    QtFractal view;
    view.resize(97, 61);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    if (!view.context() || !view.context()->isValid())
        QSKIP("no OpenGL context can be created here");

    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordWarnings);
    // Same size twice, then a new size: the texture's storage is kept, then recreated.
    for (const QSize size : {QSize(97, 61), QSize(97, 61), QSize(40, 130)}) {
        view.resize(size);
        const QImage expected = view.computeImage().mirrored(false, true);
        const int limit = view.iterations();
        const QImage shown = view.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(view.iterations(), limit + 1);
        QCOMPARE(shown.size(), size);
        QCOMPARE(shown, expected);
    }
    qInstallMessageHandler(previous);
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
}

void TestQtFractal::emptyViewPaints()
{
    QWidget window;
    window.resize(50, 50);
    QtFractal *view = new QtFractal(&window);
    view->setGeometry(0, 0, 0, 0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(view->computeImage().isNull());
    view->grabFramebuffer();
    view->resize(1, 9);
    QCOMPARE(view->computeImage().size(), QSize(1, 9));
    QCOMPARE(view->grabFramebuffer().size(), QSize(1, 9));
}

// Records the ids of the timer events a view receives.
class TimerIds : public QObject
{
public:
    QList<int> ids;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Timer)
            ids << static_cast<QTimerEvent *>(event)->timerId();
        return false;
    }
};

// Counts the contexts a view has been given.
class CountingFractal : public QtFractal
{
public:
    using QtFractal::QtFractal;
    int initializations = 0;

protected:
    void initializeGL() override
    {
        ++initializations;
        QtFractal::initializeGL();
    }
};

// A window whose native window can be thrown away and made again.
class Window : public QWidget
{
public:
    using QWidget::create;
    using QWidget::destroy;
};

using Move = std::function<void(QtFractal *view, Window *first, Window *second)>;
Q_DECLARE_METATYPE(Move)

void TestQtFractal::contextRecreated_data()
{
    // Each row moves a view that has drawn in 'first' so that Qt gives it a
    // new context; every move is made twice.
    QTest::addColumn<Move>("move");
    QTest::newRow("re-parented into another window") << Move([](QtFractal *view, Window *first, Window *second) {
        Window *target = view->parentWidget() == first ? second : first;
        view->setParent(target);
        view->show();
        target->show();
    });
    QTest::newRow("window recreated") << Move([](QtFractal *, Window *first, Window *) {
        first->destroy();
        first->create();
        first->show();
    });
    QTest::newRow("top-level made a child and back") << Move([](QtFractal *view, Window *first, Window *) {
        view->setParent(view->parentWidget() ? nullptr : first);
        view->show();
        first->show();
    });
}

void TestQtFractal::contextRecreated()
{
    QFETCH(Move, move);
    Window first;
    Window second;
    first.resize(120, 90);
    second.resize(120, 90);
    CountingFractal *view = new CountingFractal(&first);
    view->setGeometry(0, 0, 70, 50);
    first.show();
    QVERIFY(QTest::qWaitForWindowExposed(&first));
    if (!view->context() || !view->context()->isValid())
        QSKIP("no OpenGL context can be created here");
    view->grabFramebuffer();

    TimerIds timers;
    view->installEventFilter(&timers);
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordWarnings);
    for (int round = 1; round <= 2; ++round) {
        move(view, &first, &second);
        QVERIFY(QTest::qWaitForWindowExposed(view->window()));
        // The frame is drawn into the new context from the image the view computes.
        const QImage expected = view->computeImage().mirrored(false, true);
        const QImage shown = view->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(view->initializations, round + 1);
        QCOMPARE(shown, expected);
    }
    // One refresh timer, however often the context was made: with two, both
    // ids would show among a few ticks.
    timers.ids.clear();
    QTRY_VERIFY_WITH_TIMEOUT(timers.ids.size() >= 6, 10000);
    qInstallMessageHandler(previous);
    QCOMPARE(QSet<int>(timers.ids.cbegin(), timers.ids.cend()).size(), 1);
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    if (view->parentWidget() == nullptr)
        delete view;
}

// A view whose frame can be computed on demand, as paintGL() does.
class FrameProbe : public QtFractal
{
public:
    using QtFractal::renderFractal;
};


// A frame that cannot get its memory is skipped, not fatal, and the view
// draws the next one when there is memory again.
void TestQtFractal::frameWithoutMemory()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer holds more address space than any limit could leave");
#endif
    FrameProbe view;
    view.resize(64, 48);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    if (!view.context() || !view.context()->isValid())
        QSKIP("no OpenGL context can be created here");
    view.grabFramebuffer();
    // A visible view draws as soon as it is resized: hidden, it waits, and
    // the frame's 14 MB of escape steps and pixels at the new size are first
    // asked for in renderFractal().
    view.hide();
    view.resize(2048, 1152);
    view.makeCurrent();
    bool rendered = true;
    {
        const AddressSpaceLimit limit(2 * 1024 * 1024);
        QVERIFY(limit.isSet());
        rendered = view.renderFractal();
    }
    view.doneCurrent();
    QVERIFY(!rendered);

    view.resize(97, 61);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QImage expected = view.computeImage().mirrored(false, true);
    QCOMPARE(view.grabFramebuffer().convertToFormat(QImage::Format_RGB32), expected);
}

// A view wider than the renderer can address computes the widest picture
// it can, which the quad stretches over the view.
void TestQtFractal::sizeBeyondTheRenderer()
{
    QtFractal view;
    view.resize(FractalImage::MaxSide + 100, 3);
    QCOMPARE(view.computeImage().size(), QSize(FractalImage::MaxSide, 3));
}

QTEST_MAIN(TestQtFractal)
#include "tst_qtfractal.moc"
