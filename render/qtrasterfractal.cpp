// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "render/qtrasterfractal.h"

#include "render/framescheduler.h"

#include <QBackingStore>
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
    // Paints draw from the frame at any time: the next is coloured apart.
    m_pipeline = new FramePipeline(this, FramePipeline::Presentation::DrawnFromFrame, [this] { beginPresenting(); });
    m_pipeline->start();
}

QtRasterFractal::~QtRasterFractal() = default;

QSize QtRasterFractal::sizeHint() const
{
    return m_pipeline->sizeHint();
}

QSize QtRasterFractal::minimumSizeHint() const
{
    return m_pipeline->minimumSizeHint();
}

void QtRasterFractal::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_presentTimer.timerId())
        present();
    else
        QWidget::timerEvent(event);
}

void QtRasterFractal::beginPresenting()
{
    if (m_measuredSize != size()) {
        // A new size gives the window new memory, with its first touches.
        m_measuredSize = size();
        m_nsPerPixel = FirstNsPerPixel;
    }
    m_stage = Stage::Fence;
    m_fence.mark();
    m_paintedSinceMark = false;
    present();
}

void QtRasterFractal::present()
{
    switch (m_stage) {
    case Stage::Idle:
        m_presentTimer.stop();
        return;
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
        if (m_nextRow < height()) {
            m_presentTimer.start(0, this);
            return;
        }
        m_stage = Stage::Idle;
        m_presentTimer.stop();
        m_pipeline->presented();
        return;
    }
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
    if (QBackingStore *store = backingStore()) {
        // Qt could not get the memory the window's pixels live in: nothing
        // can be drawn (a painter would only warn, at every paint). The
        // pipeline says so and stops work on frames nobody would see.
        QPaintDevice *device = store->paintDevice();
        if (device == nullptr || device->paintEngine() == nullptr) {
            m_pipeline->cannotShow();
            return;
        }
    }
    const QImage &frame = m_pipeline->frame();
    if (frame.isNull() || frame.size() != m_pipeline->imageSize()) {
        // No frame for this size yet (the first show, a resize): its work
        // starts now rather than at the next refresh.
        m_pipeline->requestFrame();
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
    painter.drawImage(QRectF(0, 0, width(), height()), frame);
}
