// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include <QBasicTimer>
#include <QObject>

#include <functional>

class QDeadlineTimer;
class QWidget;

// Computes a view's next frame in slices of a few milliseconds, one per turn
// of the event loop, and asks the view to paint once it is ready. Input,
// signals and the host's requests are handled between the slices, so the
// first frame of a large view (a few hundred milliseconds at 7680x4320)
// never keeps the program from quitting. Everything stays on the GUI thread.
class FrameScheduler : public QObject
{
    Q_OBJECT

public:
    // work does the next part of the frame until the deadline and returns
    // whether the frame is ready; it may throw std::bad_alloc, which drops
    // the frame (the next request tries again).
    using Work = std::function<bool(const QDeadlineTimer &deadline)>;
    // What to do with a ready frame; by default the view is updated.
    using Ready = std::function<void()>;

    static constexpr int SliceMs = 8;

    FrameScheduler(QWidget *view, Work work, Ready ready = {});

    // Starts the work on a frame, unless it is under way already.
    void request();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void runSlice();

    QWidget *m_view;
    Work m_work;
    Ready m_ready;
    QBasicTimer m_slice;
};
