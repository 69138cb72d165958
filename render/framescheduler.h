// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include <QBasicTimer>
#include <QObject>

#include <functional>

class QDeadlineTimer;

// Runs a piece of work in slices of a few milliseconds, one per turn of the
// event loop, until it says it is done. Input, signals and the host's
// requests are handled between the slices, so the first frame of a large
// view (a few hundred milliseconds at 7680x4320) never keeps the program
// from quitting. Everything stays on the GUI thread.
class FrameScheduler : public QObject
{
    Q_OBJECT

public:
    // work does the next part until the deadline and returns whether it is
    // done; it may throw std::bad_alloc, which drops the work under way (the
    // next request starts it again).
    using Work = std::function<bool(const QDeadlineTimer &deadline)>;
    // What follows once the work is done.
    using Done = std::function<void()>;

    static constexpr int SliceMs = 8;

    FrameScheduler(Work work, Done done, QObject *parent);

    // Starts the work, unless it is under way already.
    void request();
    bool isRunning() const { return m_slice.isActive(); }
    // The length of a slice; at 0 every slice does the least the work can.
    void setSliceMs(int ms) { m_sliceMs = ms; }

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void runSlice();

    Work m_work;
    Done m_done;
    QBasicTimer m_slice;
    int m_sliceMs = SliceMs;
};
