// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "render/qtrasterfractal.h"

#include "render/framescheduler.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTimerEvent>
#include <QtMath>
#include <new>

QtRasterFractal::QtRasterFractal(QWidget *parent)
    : QWidget(parent)
{
    // Every pixel is painted each time: nothing to clear first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_scheduler = new FrameScheduler(this, [this](const QDeadlineTimer &deadline) {
        const QSize size = imageSize();
        // A new size frees the storage the last frame's pixels live in.
        if (m_frame.size() != size)
            m_frame = QImage();
        return m_fractal.prepare(size, m_animation.iterations(), deadline);
    });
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

void QtRasterFractal::paintEvent(QPaintEvent *event)
{
    const QSize size = imageSize();
    // A frame is drawn, and the animation moves on, only once its escape
    // steps are known; any other paint (an expose) shows the last frame.
    if (m_fractal.isPrepared(size, m_animation.iterations())) {
        try {
            QtPalette &palette = m_animation.palette();
            palette.setSize(m_animation.iterations());
            m_frame = m_fractal.render(size, m_animation.iterations(), palette);
            advanceAnimation();
        } catch (const std::bad_alloc &) {
            m_frame = QImage();
        }
    } else {
        m_scheduler->request();
    }

    QPainter painter(this);
    if (m_frame.isNull() || m_frame.size() != size) {
        painter.fillRect(event->rect(), Qt::black);
        return;
    }
    // Image row 0 is the bottom of the view: drawn upside down, which
    // QPainter's raster engine does as fast as a plain copy, and stretched
    // over the view where the image is smaller.
    painter.setTransform(QTransform(1, 0, 0, -1, 0, height()));
    painter.drawImage(QRectF(0, 0, width(), height()), m_frame);
}
