// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "render/framescheduler.h"

#include <QDeadlineTimer>
#include <QTimerEvent>
#include <QWidget>

#include <new>

FrameScheduler::FrameScheduler(QWidget *view, Work work, Ready ready)
    : QObject(view)
    , m_view(view)
    , m_work(std::move(work))
    , m_ready(std::move(ready))
{
}

void FrameScheduler::request()
{
    if (!m_slice.isActive())
        runSlice();
}

void FrameScheduler::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_slice.timerId())
        runSlice();
    else
        QObject::timerEvent(event);
}

void FrameScheduler::runSlice()
{
    bool ready = false;
    try {
        ready = m_work(QDeadlineTimer(SliceMs, Qt::PreciseTimer));
    } catch (const std::bad_alloc &) {
        // Too little memory for this frame: skipped, and tried again at the
        // next request. The program stays responsive; input still ends it.
        m_slice.stop();
        return;
    }
    if (ready) {
        m_slice.stop();
        if (m_ready)
            m_ready();
        else
            m_view->update();
    } else if (!m_slice.isActive()) {
        // A zero timer fires once per turn of the event loop, after the
        // events that are waiting.
        m_slice.start(0, this);
    }
}
