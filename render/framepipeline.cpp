// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "render/framepipeline.h"

#include "render/fractalview.h"

#include <QEvent>
#include <QTimerEvent>
#include <QWidget>
#include <QtMath>

#include <cstdio>
#include <new>

FramePipeline::FramePipeline(QWidget *widget, FractalView *view)
    : QObject(widget)
    , m_widget(widget)
    , m_view(view)
    , m_scheduler([this](const QDeadlineTimer &deadline) { return work(deadline); }, nullptr)
{
    // A new size or a view shown gets its frame at once, not at the next tick.
    widget->installEventFilter(this);
}

FramePipeline::~FramePipeline() = default;

void FramePipeline::start()
{
    if (!m_refreshTimer.isActive())
        m_refreshTimer.start(100, Qt::CoarseTimer, this);
}

void FramePipeline::requestFrame()
{
    if (stepShown()) {
        m_animation.advance();
        ++m_step;
    }
    m_scheduler.request();
}

void FramePipeline::restartCycle()
{
    m_animation.restart();
    ++m_step;
}

int FramePipeline::iterations() const
{
    return stepShown() ? m_animation.nextIterations() : m_animation.iterations();
}

bool FramePipeline::eventFilter(QObject *watched, QEvent *event)
{
    // The step on the screen again, at the new size: resizing does not speed
    // the animation up.
    if (watched == m_widget && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        m_scheduler.request();
    return QObject::eventFilter(watched, event);
}

void FramePipeline::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_refreshTimer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    // A hidden view needs no frames.
    if (m_widget->isVisible())
        requestFrame();
}

FrameScheduler::Progress FramePipeline::work(const QDeadlineTimer &deadline)
{
    const QSize full = followViewSize();
    // The view keeps the picture's memory until it is ready for the next frame.
    if (m_outOfMemory || m_stage == Stage::WithView)
        return FrameScheduler::Progress::Done;
    try {
        return advance(deadline);
    } catch (const std::bad_alloc &) {
        // The frame under way is dropped, and the next computed at half the
        // size, until one fits: a picture stretched, rather than none.
        m_stage = Stage::Idle;
        if (!halve()) {
            report(QStringLiteral("not enough memory to draw at %1x%2, nor at any smaller size")
                       .arg(full.width())
                       .arg(full.height()));
            return FrameScheduler::Progress::Done;
        }
        return FrameScheduler::Progress::More;
    }
}

FrameScheduler::Progress FramePipeline::advance(const QDeadlineTimer &deadline)
{
    using Progress = FrameScheduler::Progress;
    const QSize size = imageSize();
    if (m_stage == Stage::Coloring && size != m_frameSize)
        m_stage = Stage::Idle; // the view changed size: a frame at the new one follows

    if (m_stage == Stage::Idle) {
        const int limit = m_animation.iterations();
        if (!m_fractal.prepare(size, limit, deadline))
            return Progress::More;
        if (size.isEmpty())
            return Progress::Done;
        QtPalette &palette = m_animation.palette();
        palette.setSize(limit);
        m_fractal.beginColoring(limit, palette);
        m_stage = Stage::Coloring;
        m_frameSize = size;
        m_frameStep = m_step;
        if (deadline.hasExpired())
            return Progress::More;
    }
    if (!m_fractal.continueColoring(deadline))
        return Progress::More;
    // The view's part (an upload into a texture) gets a slice of its own.
    if (deadline.hasExpired())
        return Progress::More;
    return present();
}

FrameScheduler::Progress FramePipeline::present()
{
    m_stage = Stage::WithView;
    switch (m_view->present(m_fractal.image())) {
    case FractalView::Presented::Shown:
        frameShown();
        break;
    case FractalView::Presented::Later:
        break;
    case FractalView::Presented::NoRoom:
        m_stage = Stage::Idle;
        leaveRoom();
        return m_outOfMemory ? FrameScheduler::Progress::Done : FrameScheduler::Progress::More;
    }
    return FrameScheduler::Progress::Done;
}

void FramePipeline::viewReady()
{
    if (m_stage != Stage::WithView)
        return;
    if (m_frameSize != imageSize()) {
        // The view took another size while it kept the frame, and dropped
        // it: the same step follows at the new size.
        m_stage = Stage::Idle;
        m_scheduler.request();
        return;
    }
    frameShown();
}

void FramePipeline::frameShown()
{
    m_stage = Stage::Idle;
    // A frame of a step left behind (a restart while it was under way) is
    // not the current step's.
    if (m_frameStep == m_step)
        m_shownStep = m_step;
    if (m_halvings > 0)
        report(QStringLiteral("not enough memory for %1x%2; drawing at %3x%4")
                   .arg(m_fullSize.width())
                   .arg(m_fullSize.height())
                   .arg(m_frameSize.width())
                   .arg(m_frameSize.height()));
}

bool FramePipeline::halve()
{
    const QSize tried = imageSize();
    if (tried.width() <= 1 && tried.height() <= 1) {
        m_outOfMemory = true;
        return false;
    }
    ++m_halvings;
    return true;
}

void FramePipeline::leaveRoom()
{
    // Each halving gives back three quarters of the frame's memory; once the
    // frame holds under a sixty-fourth of the window's pixels, what is left
    // to give back would not make room for them.
    const QSize size = imageSize();
    const bool little = qint64(size.width()) * size.height() * 64 < qint64(m_fullSize.width()) * m_fullSize.height();
    if (little || !halve()) {
        m_outOfMemory = true;
        report(QStringLiteral("not enough memory for a window of %1x%2; showing nothing")
                   .arg(m_fullSize.width())
                   .arg(m_fullSize.height()));
    }
}

void FramePipeline::report(const QString &line)
{
    // Each line once: a size the view takes again says nothing new.
    if (m_reported.contains(line))
        return;
    m_reported.append(line);
    std::fprintf(stderr, "vorluna: %s\n", qPrintable(line));
    std::fflush(stderr);
}

QSize FramePipeline::followViewSize()
{
    const QSize full = fullSize();
    if (full != m_fullSize) {
        // Another size may fit where the last did not.
        m_fullSize = full;
        m_halvings = 0;
        m_outOfMemory = false;
    }
    return full;
}

QSize FramePipeline::fullSize() const
{
    // One computed pixel per device pixel.
    return boundedSize(m_widget->size() * m_widget->devicePixelRatioF(), m_maxSide);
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
