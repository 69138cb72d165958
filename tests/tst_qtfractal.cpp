// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "render/qtfractal.h"
#include "viewframes.h"

#include <QOpenGLContext>
#include <QPointer>
#include <QtTest>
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
    void emptyViewPaints();
    void framesReachTheWindow();
    void contextRecreated_data();
    void contextRecreated();
    void sizeBeyondTheRenderer();
};

namespace {

// What the view shows now.
QImage shown(QtFractal &view)
{
    return view.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
}

bool hasContext(QtFractal &view)
{
    return view.context() && view.context()->isValid();
}

// Turns the event loop until the view shows a frame of the first cycle at
// its size, above 'after'; its limit, or 0 after ten seconds.
int waitForFrame(QtFractal &view, int after = 0)
{
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const QImage picture = shown(view);
        if (picture.size() == view.pipeline()->imageSize()) {
            if (const int limit = firstCycleLimit(picture, after))
                return limit;
        }
    }
    return 0;
}

} // namespace

void TestQtFractal::emptyViewPaints()
{
    QWidget window;
    window.resize(50, 50);
    QtFractal *view = new QtFractal(&window);
    view->setGeometry(0, 0, 0, 0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(view->pipeline()->imageSize().isEmpty());
    view->grabFramebuffer();
    QTest::qWait(200);
    // No frame of no size moves the animation on.
    QCOMPARE(view->iterations(), FractalAnimation::FirstLimit);
    view->resize(1, 9);
    if (!hasContext(*view))
        QSKIP("no OpenGL context can be created here");
    QVERIFY(waitForFrame(*view) > 0);
}

// Each frame the view takes in reaches its window by itself: a paint is
// asked for, and its result swapped into the window, with nothing but the
// view's own refresh at work. (grabFramebuffer() paints by itself, so it
// cannot tell.)
void TestQtFractal::framesReachTheWindow()
{
    QtFractal view;
    view.resize(120, 80);
    QSignalSpy swaps(&view, &QOpenGLWidget::frameSwapped);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    if (!hasContext(view))
        QSKIP("no OpenGL context can be created here");
    const int limit = view.iterations();
    QTRY_VERIFY_WITH_TIMEOUT(view.iterations() >= limit + 4, 10000);
    // The exposes of the first show give a swap or two of their own.
    QVERIFY2(swaps.count() >= 4, qPrintable(QString::number(swaps.count())));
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

// Remembers the context the view last set itself up in, while that context
// lives.
class TrackingFractal : public QtFractal
{
public:
    using QtFractal::QtFractal;
    QPointer<QOpenGLContext> initialized;

protected:
    void initializeGL() override
    {
        initialized = context();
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
    // Each row moves a view that has drawn in 'first' so that Qt may give it
    // a new context (Qt 5 does in every row; Qt 6 keeps the context when only
    // the top-level's native window is made again); every move is made twice.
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
    TrackingFractal *view = new TrackingFractal(&first);
    view->setGeometry(0, 0, 70, 50);
    first.show();
    QVERIFY(QTest::qWaitForWindowExposed(&first));
    if (!hasContext(*view))
        QSKIP("no OpenGL context can be created here");
    int limit = waitForFrame(*view);
    QVERIFY(limit > 0);

    TimerIds timers;
    view->pipeline()->installEventFilter(&timers);
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordWarnings);
    for (int round = 1; round <= 2; ++round) {
        move(view, &first, &second);
        QVERIFY(QTest::qWaitForWindowExposed(view->window()));
        // A new frame is drawn, into a context the view has set itself up in.
        limit = waitForFrame(*view, limit);
        QVERIFY(limit > 0);
        QVERIFY(view->initialized);
        QCOMPARE(view->context(), view->initialized.data());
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

// A view wider than the renderer can address computes the widest picture
// it can, which the quad stretches over the view.
void TestQtFractal::sizeBeyondTheRenderer()
{
    QtFractal view;
    view.resize(FractalImage::MaxSide + 100, 3);
    QCOMPARE(view.pipeline()->imageSize(), QSize(FractalImage::MaxSide, 3));
}

QTEST_MAIN(TestQtFractal)
#include "tst_qtfractal.moc"
