// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "render/framescheduler.h"

#include <QDeadlineTimer>
#include <QTimerEvent>

#include <new>

FrameScheduler::FrameScheduler(Work work, Done done, QObject *parent)
    : QObject(parent)
    , m_work(std::move(work))
    , m_done(std::move(done))
{
}

void FrameScheduler::request()
{
    // The first slice too runs from the event loop: a request made in a
    // paint does no work inside it.
    if (!m_slice.isActive())
        m_slice.start(0, this);
}

void FrameScheduler::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_slice.timerId()) {
        m_slice.stop();
        runSlice();
    } else
        QObject::timerEvent(event);
}

void FrameScheduler::runSlice()
{
    bool done = false;
    try {
        done = m_work(QDeadlineTimer(m_sliceMs, Qt::PreciseTimer));
    } catch (const std::bad_alloc &) {
        // Too little memory for this work: dropped, and started again at the
        // next request. The program stays responsive; input still ends it.
        return;
    }
    if (done) {
        m_done();
    } else if (!m_slice.isActive()) {
        // A zero timer fires once per turn of the event loop, after the
        // events that are waiting.
        m_slice.start(0, this);
    }
}
