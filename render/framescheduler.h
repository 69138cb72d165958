// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include <QBasicTimer>
#include <QObject>

#include <functional>

class QDeadlineTimer;

// Runs a piece of work in slices of a few milliseconds, one per turn of the
// event loop, until it says it is done, so that input, signals and the
// host's requests are handled between the slices. Everything stays on the
// GUI thread. A class of its own: the pipeline's computing and the raster
// view's drawing into the window's memory both run this way.
class FrameScheduler : public QObject
{
    Q_OBJECT

public:
    enum class Progress {
        Done,
        // More to do: the next slice follows on the next turn of the loop.
        More,
        // Waiting on something outside (the display server): the next
        // slice follows in a millisecond, so that the wait costs no processor.
        Waiting,
    };
    using Work = std::function<Progress(const QDeadlineTimer &deadline)>;

    static constexpr int SliceMs = 8;

    FrameScheduler(Work work, QObject *parent);

    // Starts the work, unless it is under way already; the first slice too
    // runs from the event loop, never inside the caller.
    void request();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    Work m_work;
    QBasicTimer m_slice;
};
