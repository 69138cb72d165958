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
{
    // Every pixel is painted each time: nothing to clear first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_pipeline = new FramePipeline(this, this);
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
// which input and signals would wait), and nothing is flushed until
// the last band: the screen changes from one whole frame to the next. Qt's
// own paints (paintEvent) keep using the same memory.
FrameScheduler::Progress QtRasterFractal::present(const QImage &frame, const QDeadlineTimer &deadline)
{
    using Progress = FrameScheduler::Progress;
    if (m_frameOut) {
        m_frameOut = false;
        if (frame.size() == m_bandFrameSize && size() == m_bandViewSize)
            return Progress::Done;
    }
    QBackingStore *store = backingStore();
    QWidget *top = window();
    if (store == nullptr || !isVisible() || top->windowHandle() == nullptr)
        return Progress::Done; // nothing shows it

    if (m_nextRow > 0 && (frame.size() != m_bandFrameSize || size() != m_bandViewSize))
        m_nextRow = 0; // the frame under way was dropped for a new size: this one starts over
    if (m_nextRow == 0) {
        m_bandFrameSize = frame.size();
        // Until the server has read the last flush, Qt would wait for it in
        // beginPaint(), holding the event loop; a paint of Qt's own since the
        // mark sent more that the fence does not cover.
        if (m_paintedSinceMark) {
            m_fence.mark();
            m_paintedSinceMark = false;
        }
        if (!m_fence.hasPassed())
            return Progress::Waiting;
        if (store->size() != top->size()) {
            // Qt has not yet taken in a new size of the window: it does, and
            // paints the whole frame, in one repaint.
            repaint();
            return Progress::Done;
        }
        if (m_retryPixels) {
            // Qt asks for the window's memory again only for a new size.
            m_retryPixels = false;
            store->resize(QSize(1, 1));
            store->resize(top->size());
        }
        if (m_bandViewSize != size()) {
            // A new size gives the window new memory, with its first touches.
            m_bandViewSize = size();
            m_nsPerPixel = FirstNsPerPixel;
        }
        if (m_watchedWindow != top->windowHandle()) {
            if (m_watchedWindow)
                m_watchedWindow->removeEventFilter(this);
            m_watchedWindow = top->windowHandle();
            m_watchedWindow->installEventFilter(this);
        }
    }
    return drawBands(frame, deadline);
}

FrameScheduler::Progress QtRasterFractal::drawBands(const QImage &frame, const QDeadlineTimer &deadline)
{
    using Progress = FrameScheduler::Progress;
    QBackingStore *store = backingStore();
    QWidget *top = window();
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
            m_nextRow = 0;
            m_retryPixels = true;
            m_pipeline->cannotShow();
            return Progress::Done;
        }
        {
            QPainter painter(store->paintDevice());
            painter.setClipRect(band);
            painter.translate(offset);
            drawFrame(painter, frame);
        }
        store->endPaint();
        m_nsPerPixel = qMax(LeastNsPerPixel, double(clock.nsecsElapsed()) / (double(rows) * width));
        m_nextRow += rows;
    } while (m_nextRow < height() && !deadline.hasExpired());
    if (m_nextRow < height())
        return Progress::More;

    m_nextRow = 0;
    store->flush(QRect(offset, size()), top->windowHandle());
    m_fence.mark();
    m_paintedSinceMark = false;
    return Progress::Done;
}

bool QtRasterFractal::eventFilter(QObject *watched, QEvent *event)
{
    // Qt answers an expose by flushing what the window's memory holds: part
    // way through a frame's bands, the top of the new frame over the bottom
    // of the old. The frame is finished and shown first.
    if (watched == m_watchedWindow && event->type() == QEvent::Expose && m_nextRow > 0)
        finishBands();
    return QWidget::eventFilter(watched, event);
}

void QtRasterFractal::finishBands()
{
    const QImage &frame = m_pipeline->frame();
    if (frame.size() != m_bandFrameSize || size() != m_bandViewSize || backingStore() == nullptr) {
        m_nextRow = 0; // dropped for a new size: Qt's own paint follows
        return;
    }
    // Without a deadline the bands end; without the window's memory, the
    // frame is dropped instead.
    drawBands(frame, QDeadlineTimer(QDeadlineTimer::Forever));
    m_frameOut = !m_retryPixels;
}

bool QtRasterFractal::hasPixels(QBackingStore *store) const
{
    // Without the memory for the window's pixels Qt paints nowhere (and a
    // painter would only warn, at every paint).
    QPaintDevice *device = store->paintDevice();
    return device != nullptr && device->paintEngine() != nullptr;
}

void QtRasterFractal::drawFrame(QPainter &painter, const QImage &frame) const
{
    // Image row 0 is the bottom of the view: drawn upside down, which
    // QPainter's raster engine does as fast as a plain copy, and stretched
    // over the view where the image is smaller.
    painter.setTransform(QTransform(1, 0, 0, -1, 0, height()), true);
    painter.drawImage(QRectF(0, 0, width(), height()), frame);
}

void QtRasterFractal::paintEvent(QPaintEvent *event)
{
    // Qt's own paints (the first show, a resize, an expose of a part Qt
    // counts as changed) draw the last complete frame, flushed by Qt.
    m_paintedSinceMark = true;
    if (QBackingStore *store = backingStore(); store != nullptr && !hasPixels(store)) {
        m_retryPixels = true;
        m_pipeline->cannotShow();
        return;
    }
    const QImage &frame = m_pipeline->frame();
    if (frame.isNull()) {
        if (!m_blackUnderneath)
            QPainter(this).fillRect(event->rect(), Qt::black);
        return;
    }
    QPainter painter(this);
    drawFrame(painter, frame);
}
