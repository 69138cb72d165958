// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include "pure/fractalanimation.h"
#include "pure/fractalimage.h"
#include "render/framescheduler.h"

#include <QBasicTimer>
#include <QObject>
#include <QSize>
#include <QStringList>

class FractalView;
class QDeadlineTimer;
class QWidget;

// The road of every frame, whichever way the view draws: escape steps and
// colouring run as one job of a FrameScheduler, asked for by the 100 ms
// refresh and by the view's size or visibility changing, and each complete
// frame is handed to the view, which only shows it. The pipeline owns the
// animation, the picture and the size frames are computed at.
class FramePipeline : public QObject
{
    Q_OBJECT

public:
    FramePipeline(QWidget *widget, FractalView *view);
    ~FramePipeline() override;

    // Starts the 100 ms refresh, unless it runs already.
    void start();
    // Asks for the animation's next frame; the work starts on the next turn
    // of the event loop, unless it is under way. The animation moves on only
    // once the frame before has been shown, so a slow frame skips no step.
    void requestFrame();
    // The view has done with the frame it kept (FractalView::Presented::
    // Later) and is ready for the next; the picture may change again.
    void viewReady();

    // The size the frames are computed at: the view's in device pixels,
    // bounded (boundedSize) by what the display can hold, and halved as
    // often as the memory requires; a larger view shows it stretched.
    QSize imageSize() const;
    static QSize boundedSize(const QSize &pixels, int maxSide);
    static constexpr qint64 MaxPixels = qint64(1) << 26; // 256 MiB of image
    // The largest side the display can show a picture at (an OpenGL
    // context's texture and viewport limits).
    void setMaxSide(int side) { m_maxSide = side; }

    // The limit the animation's next frame is coloured at.
    int iterations() const;
    // Starts the current cycle over, with the palette as it is.
    void restartCycle();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    bool stepShown() const { return m_shownStep == m_step; }
    FrameScheduler::Progress work(const QDeadlineTimer &deadline);
    FrameScheduler::Progress advance(const QDeadlineTimer &deadline);
    FrameScheduler::Progress present();
    void frameShown();
    bool halve();
    void leaveRoom();
    QSize followViewSize();
    QSize fullSize() const;
    static QSize halved(const QSize &size, int times);
    void report(const QString &line);

    // Idle: no frame under way; Coloring: the frame's escape steps are
    // done and its colours are being filled in; WithView: it is complete,
    // and the view keeps it until it is ready for the next.
    enum class Stage { Idle, Coloring, WithView };

    QWidget *m_widget;
    FractalView *m_view;
    FractalAnimation m_animation;
    FractalImage m_fractal;
    FrameScheduler m_scheduler;
    QBasicTimer m_refreshTimer;
    Stage m_stage = Stage::Idle;
    QSize m_frameSize; // the frame under way, or the last one given to the view
    // Counts the animation's steps and restarts: the step of the frame under
    // way, and the last step shown at any size. A new size redraws the step
    // shown; only the next request moves the animation on.
    qint64 m_step = 0;
    qint64 m_frameStep = 0;
    qint64 m_shownStep = -1;
    int m_maxSide = FractalImage::MaxSide;
    // For the view's size m_fullSize, frames are computed at half the size
    // m_halvings times over, for want of memory; at none when m_outOfMemory.
    QSize m_fullSize;
    int m_halvings = 0;
    bool m_outOfMemory = false;
    QStringList m_reported; // the lines said of a lack of memory
};
