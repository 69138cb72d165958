// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "render/framepipeline.h"

#include "render/framescheduler.h"

#include <QTimerEvent>
#include <QWidget>
#include <QtMath>

#include <cstdio>
#include <new>

const QImage FramePipeline::NoFrame;

FramePipeline::FramePipeline(QWidget *view, Presentation presentation, std::function<void()> present)
    : QObject(view)
    , m_view(view)
    , m_presentation(presentation)
    , m_present(std::move(present))
{
    m_fractal.setKeepsPicture(presentation == Presentation::DrawnFromFrame);
    m_scheduler = new FrameScheduler([this](const QDeadlineTimer &deadline) { return work(deadline); },
                                     [this] { workDone(); }, this);
}

FramePipeline::~FramePipeline() = default;

void FramePipeline::start()
{
    if (!m_refreshTimer.isActive())
        m_refreshTimer.start(100, Qt::CoarseTimer, this);
}

void FramePipeline::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_refreshTimer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    // A hidden view needs no frames.
    if (m_view->isVisible())
        requestFrame();
}

void FramePipeline::requestFrame()
{
    m_scheduler->request();
}

void FramePipeline::setSliceMs(int ms)
{
    m_scheduler->setSliceMs(ms);
}

const QImage &FramePipeline::frame() const
{
    if (m_presentation == Presentation::DrawnFromFrame || m_stage == Stage::Presenting)
        return m_fractal.image();
    return NoFrame;
}

bool FramePipeline::work(const QDeadlineTimer &deadline)
{
    const QSize full = fullSize();
    if (full != m_fullSize) {
        // Another size may fit where the last did not.
        m_fullSize = full;
        m_halvings = 0;
        m_outOfMemory = false;
    }
    if (m_outOfMemory)
        return true;
    try {
        return computeFrame(deadline);
    } catch (const std::bad_alloc &) {
        // The frame under way is dropped, and the next computed at half the
        // size, until one fits: a picture stretched, rather than none.
        if (m_stage == Stage::Colouring)
            m_stage = Stage::Idle;
        const QSize tried = imageSize();
        if (tried.width() <= 1 && tried.height() <= 1) {
            m_outOfMemory = true;
            std::fprintf(stderr, "vorluna: not enough memory to draw at %dx%d, nor at any smaller size\n",
                         full.width(), full.height());
            std::fflush(stderr);
            return true;
        }
        ++m_halvings;
        return false;
    }
}

bool FramePipeline::computeFrame(const QDeadlineTimer &deadline)
{
    const QSize size = imageSize();
    switch (m_stage) {
    case Stage::Colouring:
        if (size == m_colouringSize)
            return colour(deadline);
        // The view changed size: the frame is dropped for one at the new size.
        m_stage = Stage::Idle;
        break;
    case Stage::Complete:
    case Stage::Presenting:
        // Until the view has presented this frame, the next one is only
        // prepared, at the same size: another size would free the storage
        // of the one being shown.
        m_waiting = true;
        if (size != m_frameSize)
            return true;
        return m_fractal.prepare(size, m_animation.iterations(), deadline);
    case Stage::Idle:
        break;
    }

    if (!m_fractal.prepare(size, m_animation.iterations(), deadline))
        return false;
    if (size.isEmpty())
        return true;
    QtPalette &palette = m_animation.palette();
    palette.setSize(m_animation.iterations());
    m_fractal.beginColouring(m_animation.iterations(), palette);
    m_stage = Stage::Colouring;
    m_colouringSize = size;
    m_colouringIterations = m_animation.iterations();
    // The frame is taken: a new cycle asked for from now on starts with the
    // frame after it.
    m_animation.advance();
    return !deadline.hasExpired() && colour(deadline);
}

bool FramePipeline::colour(const QDeadlineTimer &deadline)
{
    if (!m_fractal.continueColouring(deadline))
        return false;
    m_stage = Stage::Complete;
    m_frameSize = m_colouringSize;
    m_frameIterations = m_colouringIterations;
    if (m_halvings > 0 && m_reportedSize != m_fullSize) {
        m_reportedSize = m_fullSize;
        std::fprintf(stderr, "vorluna: not enough memory for %dx%d; drawing at %dx%d\n", m_fullSize.width(),
                     m_fullSize.height(), m_frameSize.width(), m_frameSize.height());
        std::fflush(stderr);
    }
    return true;
}

void FramePipeline::workDone()
{
    if (m_stage != Stage::Complete)
        return;
    m_stage = Stage::Presenting;
    m_waiting = false;
    m_present();
}

void FramePipeline::presented()
{
    if (m_stage != Stage::Presenting)
        return;
    m_stage = Stage::Idle;
    if (m_waiting) {
        m_waiting = false;
        m_scheduler->request();
    }
}

void FramePipeline::cannotShow()
{
    const QSize full = fullSize();
    if (m_outOfMemory && m_fullSize == full)
        return;
    m_fullSize = full;
    m_outOfMemory = true;
    if (m_stage == Stage::Colouring)
        m_stage = Stage::Idle;
    std::fprintf(stderr, "vorluna: not enough memory for a window of %dx%d; showing nothing\n", full.width(),
                 full.height());
    std::fflush(stderr);
}

QSize FramePipeline::fullSize() const
{
    // One computed pixel per device pixel.
    return boundedSize(m_view->size() * m_view->devicePixelRatioF(), m_maxSide);
}

QSize FramePipeline::imageSize() const
{
    const QSize full = fullSize();
    return full == m_fullSize ? halved(full, m_halvings) : full;
}

QSize FramePipeline::halved(const QSize &size, int times)
{
    if (size.isEmpty())
        return size;
    const int shift = qMin(times, 30);
    return QSize(qMax(1, size.width() >> shift), qMax(1, size.height() >> shift));
}

QSize FramePipeline::boundedSize(const QSize &pixels, int maxSide)
{
    const int side = qMin(maxSide, FractalImage::MaxSide);
    const QSize bounded = pixels.boundedTo(QSize(side, side)).expandedTo(QSize(0, 0));
    const qint64 count = qint64(bounded.width()) * bounded.height();
    if (count <= MaxPixels)
        return bounded;
    const double scale = std::sqrt(double(MaxPixels) / double(count));
    return QSize(qMax(1, int(bounded.width() * scale)), qMax(1, int(bounded.height() * scale)));
}

QSize FramePipeline::minimumSizeHint() const
{
    return QSize(m_view->logicalDpiX() * 16 / 9, m_view->logicalDpiY());
}

QSize FramePipeline::sizeHint() const
{
    const QSize minimum = m_view->minimumSizeHint();
    return QSize(qRound(minimum.width() * 2.0), qRound(minimum.height() * 2.0));
}
