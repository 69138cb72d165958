// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "render/framescheduler.h"

#include <QDeadlineTimer>
#include <QTimerEvent>

FrameScheduler::FrameScheduler(Work work, QObject *parent)
    : QObject(parent)
    , m_work(std::move(work))
{
}

void FrameScheduler::request()
{
    if (!m_slice.isActive())
        m_slice.start(0, this);
}

void FrameScheduler::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_slice.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    m_slice.stop();
    switch (m_work(QDeadlineTimer(SliceMs, Qt::PreciseTimer))) {
    case Progress::Done:
        break;
    case Progress::More:
        // A zero timer fires once per turn of the event loop, after the
        // events that are waiting.
        m_slice.start(0, this);
        break;
    case Progress::Waiting:
        m_slice.start(1, Qt::PreciseTimer, this);
        break;
    }
}
