// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "render/qtrasterfractal.h"

#include <QBackingStore>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>
#include <QtMath>

QtRasterFractal::QtRasterFractal(QWidget *parent)
    : QWidget(parent)
    , m_bands([this](const QDeadlineTimer &deadline) { return drawBands(deadline); }, nullptr)
{
    // Every pixel is painted each time: nothing to clear first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_pipeline = new FramePipeline(this, this);
    connect(this, &QtRasterFractal::frameShown, m_pipeline, &FramePipeline::viewReady);
    m_pipeline->start();
}

QtRasterFractal::~QtRasterFractal() = default;

QSize QtRasterFractal::sizeHint() const
{
    return FractalView::sizeHint(this);
}

QSize QtRasterFractal::minimumSizeHint() const
{
    return FractalView::minimumSizeHint(this);
}

// The frame goes into the window's backing store band by band, a slice's
// worth each (a large window's new memory takes long to draw into, through
// which input and signals would wait), and nothing is flushed until the
// last band: the screen changes from one whole frame to the next.
FractalView::Presented QtRasterFractal::present(const QImage &frame)
{
    QBackingStore *store = backingStore();
    QWidget *top = window();
    if (store == nullptr || !isVisible() || top->windowHandle() == nullptr)
        return Presented::Shown; // nothing shows it
    if (m_retryPixels) {
        // Qt asks for the window's memory again only for a new size.
        m_retryPixels = false;
        store->resize(QSize(1, 1));
        store->resize(top->size());
    }
    // (Before Qt has taken in the window's size, its memory is not there yet.)
    if (store->size() == top->size() && !hasPixels(store)) {
        m_retryPixels = true;
        return Presented::NoRoom;
    }
    watchWindow();
    m_frame = frame;
    m_nextRow = 0;
    m_bands.request();
    return Presented::Later;
}

void QtRasterFractal::watchWindow()
{
    QWindow *window = this->window()->windowHandle();
    if (m_watchedWindow == window)
        return;
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = window;
    m_watchedWindow->installEventFilter(this);
}

FrameScheduler::Progress QtRasterFractal::drawBands(const QDeadlineTimer &deadline)
{
    using Progress = FrameScheduler::Progress;
    if (m_frame.isNull())
        return Progress::Done;
    QBackingStore *store = backingStore();
    QWidget *top = window();
    QWindow *window = top->windowHandle();
    if (store == nullptr || !isVisible() || window == nullptr) {
        frameDone(); // nothing shows it
        return Progress::Done;
    }
    // Qt paints a window that comes on the screen by itself; the bands
    // start again once it is there (eventFilter).
    if (!window->isExposed())
        return Progress::Done;
    if (m_nextRow == 0) {
        const Progress start = startBands();
        if (start != Progress::More)
            return start;
    }

    const QPoint offset = mapTo(top, QPoint());
    const int width = qMax(1, this->width());
    do {
        const double bandNs = qMax(qint64(1), deadline.remainingTimeNSecs());
        const int rows = int(qBound(1.0, bandNs / (m_nsPerPixel * width), double(height() - m_nextRow)));
        const QRect band(offset.x(), offset.y() + m_nextRow, width, rows);
        QElapsedTimer clock;
        clock.start();
        store->beginPaint(band);
        if (!hasPixels(store)) {
            store->endPaint();
            m_retryPixels = true;
            frameDone();
            return Progress::Done;
        }
        {
            // Image row 0 is the bottom of the view: drawn upside down, which
            // QPainter's raster engine does as fast as a plain copy, and
            // stretched over the view where the image is smaller.
            QPainter painter(store->paintDevice());
            painter.setClipRect(band);
            painter.translate(offset);
            painter.setTransform(QTransform(1, 0, 0, -1, 0, height()), true);
            painter.drawImage(QRectF(0, 0, width, height()), m_frame);
        }
        store->endPaint();
        m_nsPerPixel = qMax(LeastNsPerPixel, double(clock.nsecsElapsed()) / (double(rows) * width));
        m_nextRow += rows;
    } while (m_nextRow < height() && !deadline.hasExpired());
    if (m_nextRow < height())
        return Progress::More;

    // An expose held back meanwhile asked for the whole window.
    store->flush(m_exposeHeld ? QRegion(QRect(QPoint(), top->size())) : QRegion(QRect(offset, size())), window);
    m_exposeHeld = false;
    m_fence.mark();
    m_flushedSinceMark = false;
    m_drawn = true;
    m_nextRow = 0;
    frameDone();
    return Progress::Done;
}

FrameScheduler::Progress QtRasterFractal::startBands()
{
    using Progress = FrameScheduler::Progress;
    // Until the server has read the last flush, Qt would wait for it in
    // beginPaint(), holding the event loop; a flush of Qt's own since the
    // mark sent more that the fence does not cover.
    if (m_flushedSinceMark) {
        m_fence.mark();
        m_flushedSinceMark = false;
    }
    if (!m_fence.hasPassed())
        return Progress::Waiting;
    // Qt takes in a new size of the window with its next paint, soon.
    if (backingStore()->size() != window()->size())
        return Progress::Waiting;
    if (m_bandViewSize != size()) {
        // A new size gives the window new memory, with its first touches.
        m_bandViewSize = size();
        m_nsPerPixel = FirstNsPerPixel;
    }
    return Progress::More;
}

void QtRasterFractal::frameDone()
{
    if (m_nextRow > 0) {
        // Dropped part-way: what its bands left in the window's memory is
        // painted over by Qt, and so is whatever an expose asked for.
        m_nextRow = 0;
        update();
        if (m_exposeHeld)
            window()->update();
    }
    m_exposeHeld = false;
    m_frame = QImage();
    emit frameShown();
}

void QtRasterFractal::resizeEvent(QResizeEvent *event)
{
    // The frame under way is the old size's; one at the new size follows.
    if (!m_frame.isNull())
        frameDone();
    QWidget::resizeEvent(event);
}

void QtRasterFractal::hideEvent(QHideEvent *event)
{
    if (!m_frame.isNull())
        frameDone();
    QWidget::hideEvent(event);
}

bool QtRasterFractal::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_watchedWindow || event->type() != QEvent::Expose)
        return QWidget::eventFilter(watched, event);
    if (!m_watchedWindow->isExposed()) {
        // Off the screen part-way through a frame: Qt flushes the window's
        // memory when it comes back, so the bands start over, after a paint.
        if (m_nextRow > 0) {
            m_nextRow = 0;
            update();
        }
    } else if (m_nextRow > 0 && window()->testAttribute(Qt::WA_Mapped)) {
        // Qt answers an expose by flushing what the window's memory holds:
        // part way through a frame's bands, the top of the new frame over
        // the bottom of the old. The window is flushed whole with the last band.
        m_exposeHeld = true;
        return true;
    } else if (!m_frame.isNull()) {
        m_bands.request(); // on the screen now, the frame kept for it follows
    }
    m_flushedSinceMark = true;
    return QWidget::eventFilter(watched, event);
}

bool QtRasterFractal::hasPixels(QBackingStore *store) const
{
    // Without the memory for the window's pixels Qt paints nowhere (and a
    // painter would only warn, at every paint).
    QPaintDevice *device = store->paintDevice();
    return device != nullptr && device->paintEngine() != nullptr;
}

void QtRasterFractal::paintEvent(QPaintEvent *event)
{
    // Qt's own paints (the first show, a resize, a grab) show black: a frame
    // goes to the screen only in bands (drawBands), and a frame under way
    // starts its bands over. Before the first one, black underneath needs
    // nothing drawn.
    m_flushedSinceMark = true;
    m_nextRow = 0;
    if (QBackingStore *store = backingStore(); store != nullptr && !hasPixels(store)) {
        m_retryPixels = true;
        return;
    }
    if (!m_drawn && m_blackUnderneath)
        return;
    QPainter(this).fillRect(event->rect(), Qt::black);
}
