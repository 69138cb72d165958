// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "render/qtrasterfractal.h"

#include "render/framescheduler.h"

#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>
#include <QTimerEvent>
#include <QtMath>

QtRasterFractal::QtRasterFractal(QWidget *parent)
    : QWidget(parent)
{
    // Every pixel is painted each time: nothing to clear first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_scheduler = new FrameScheduler(this, [this](const QDeadlineTimer &deadline) {
        const QSize size = imageSize();
        // The colouring reads the escape steps a pass would change.
        if (m_stage == Stage::Colouring)
            return false;
        // A new size frees the storage the last frame's pixels live in.
        if (m_frame.size() != size)
            m_frame = QImage();
        return m_fractal.prepare(size, m_animation.iterations(), deadline);
    }, [this] { frameReady(); });
    m_refreshTimer.start(100, Qt::CoarseTimer, this);
}

QtRasterFractal::~QtRasterFractal() = default;

QSize QtRasterFractal::sizeHint() const
{
    const QSize minimum = minimumSizeHint();
    return QSize(qRound(minimum.width() * 2.0), qRound(minimum.height() * 2.0));
}

QSize QtRasterFractal::minimumSizeHint() const
{
    return QSize(logicalDpiX() * 16 / 9, logicalDpiY());
}

QSize QtRasterFractal::imageSize() const
{
    const QSize pixels = size() * devicePixelRatioF();
    const qint64 count = qint64(pixels.width()) * pixels.height();
    if (count <= MaxPixels)
        return pixels;
    const double scale = std::sqrt(double(MaxPixels) / double(count));
    return QSize(qMax(1, int(pixels.width() * scale)), qMax(1, int(pixels.height() * scale)));
}

void QtRasterFractal::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_presentTimer.timerId()) {
        present();
        return;
    }
    QWidget::timerEvent(event);
    // Every timer of the view asks for a frame; a hidden view needs none.
    if (isVisible())
        requestFrame();
}

void QtRasterFractal::requestFrame()
{
    m_scheduler->request();
}

void QtRasterFractal::restartCycle()
{
    m_animation.restart();
}

void QtRasterFractal::frameReady()
{
    m_frameReady = true;
    // Colouring takes slices of its own: it begins on the next turn.
    if (m_stage == Stage::Idle)
        m_presentTimer.start(0, this);
}

void QtRasterFractal::present()
{
    switch (m_stage) {
    case Stage::Idle:
        if (!m_frameReady || !beginColouring()) {
            m_presentTimer.stop();
            return;
        }
        m_stage = Stage::Colouring;
        Q_FALLTHROUGH();
    case Stage::Colouring:
        if (!m_fractal.continueColouring(QDeadlineTimer(FrameScheduler::SliceMs, Qt::PreciseTimer))) {
            m_presentTimer.start(0, this);
            return;
        }
        m_frame = m_fractal.image();
        m_stage = Stage::Fence;
        m_fence.mark();
        m_paintedSinceMark = false;
        Q_FALLTHROUGH();
    case Stage::Fence:
        // A paint of Qt's own since the mark (an expose) sent more that the
        // fence does not cover.
        if (m_paintedSinceMark) {
            m_fence.mark();
            m_paintedSinceMark = false;
        }
        if (!m_fence.hasPassed()) {
            // The server is still reading: asked again in a millisecond,
            // with the event loop free in between.
            m_presentTimer.start(1, Qt::PreciseTimer, this);
            return;
        }
        m_stage = Stage::Sending;
        m_nextRow = 0;
        Q_FALLTHROUGH();
    case Stage::Sending:
        sendBand();
        if (m_nextRow >= height())
            m_stage = Stage::Idle;
        // The next band, or on the next turn the next frame if one is ready.
        m_presentTimer.start(0, this);
        return;
    }
}

bool QtRasterFractal::beginColouring()
{
    m_frameReady = false;
    const QSize size = imageSize();
    // The view may have changed size since the frame was computed.
    if (!m_fractal.isPrepared(size, m_animation.iterations())) {
        m_scheduler->request();
        return false;
    }
    if (m_fractal.image().isNull())
        return false;
    QtPalette &palette = m_animation.palette();
    palette.setSize(m_animation.iterations());
    m_fractal.beginColouring(m_animation.iterations(), palette);
    // The frame is taken: a new cycle asked for from now on starts with the
    // frame after it.
    advanceAnimation();
    if (m_measuredSize != this->size()) {
        // A new size gives the window new memory, with its first touches.
        m_measuredSize = this->size();
        m_nsPerPixel = FirstNsPerPixel;
    }
    return true;
}

void QtRasterFractal::sendBand()
{
    const int width = qMax(1, this->width());
    const int left = qMax(1, height() - m_nextRow);
    const double bandNs = FrameScheduler::SliceMs * 1e6;
    const int rows = int(qBound(1.0, bandNs / (m_nsPerPixel * width), double(left)));
    QElapsedTimer clock;
    clock.start();
    // Drawn and handed to the server at once, before the loop turns again.
    repaint(0, m_nextRow, width, rows);
    m_nsPerPixel = qMax(LeastNsPerPixel, double(clock.nsecsElapsed()) / (double(rows) * width));
    m_nextRow += rows;
}

void QtRasterFractal::paintEvent(QPaintEvent *event)
{
    // Draws the last frame coloured, over whatever part is asked: a band of
    // it, or an expose.
    m_paintedSinceMark = true;
    if (m_frame.isNull() || m_frame.size() != imageSize()) {
        // No frame for this size yet (the first show, a resize): its work
        // starts now rather than at the next refresh.
        m_scheduler->request();
        if (!m_blackUnderneath)
            QPainter(this).fillRect(event->rect(), Qt::black);
        return;
    }
    QPainter painter(this);
    // Image row 0 is the bottom of the view: drawn upside down, which
    // QPainter's raster engine does as fast as a plain copy, and stretched
    // over the view where the image is smaller. The paint event's region
    // clips it to the band.
    painter.setTransform(QTransform(1, 0, 0, -1, 0, height()));
    painter.drawImage(QRectF(0, 0, width(), height()), m_frame);
}
