// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include "pure/fractalanimation.h"
#include "pure/fractalimage.h"
#include "render/fractalview.h"
#include "render/serverfence.h"

#include <QBasicTimer>
#include <QImage>
#include <QWidget>

class FrameScheduler;

// The animated Mandelbrot view without OpenGL: the frames of QtFractal, the
// same pixels, painted onto a plain widget with QPainter. It is what the
// program shows where OpenGL is missing, too old, or a software rasteriser
// (DisplayChoice), at a small fraction of the processor time.
//
// A frame is coloured in slices and reaches the screen in bands of rows, one
// per turn of the event loop, each drawn and sent in about a slice's time
// (FrameScheduler): at 7680x4320 a whole frame drawn into the window's new
// memory takes half a second, through which neither input nor a signal
// would be seen. A frame starts only once the display server has taken in
// the one before (ServerFence), and the next frame waits until this one is
// out.
class QtRasterFractal : public QWidget, public FractalView
{
    Q_OBJECT

public:
    explicit QtRasterFractal(QWidget *parent = nullptr);
    ~QtRasterFractal() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // FractalView
    QWidget *widget() override { return this; }
    void requestFrame() override;
    void restartCycle() override;
    int iterations() const override { return m_animation.iterations(); }

    const QtPalette *palette() const { return &m_animation.palette(); }
    // Until its first frame the view then draws nothing.
    void setBlackUnderneath(bool black) override { m_blackUnderneath = black; }
    // Moves the animation on by one frame, as a paint does after drawing.
    void advanceAnimation() { m_animation.advance(); }
    // The size the frames are computed at: the view's in device pixels,
    // scaled down to at most MaxPixels with its shape kept; a larger view
    // shows the image stretched.
    QSize imageSize() const;
    static constexpr qint64 MaxPixels = qint64(1) << 26; // 256 MiB of image

protected:
    void timerEvent(QTimerEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void frameReady();
    void present();
    bool beginColouring();
    void sendBand();

    // What drawing and sending a pixel costs where the window's memory is
    // new (measured at 7680x4320 on a virtual machine), until measured here;
    // and the least the estimate goes down to, so that a band drawn into a
    // hidden window (no cost) does not make the next one the whole view.
    static constexpr double FirstNsPerPixel = 16.0;
    static constexpr double LeastNsPerPixel = 0.5;

    FractalAnimation m_animation;
    FractalImage m_fractal;
    FrameScheduler *m_scheduler = nullptr;
    QBasicTimer m_refreshTimer;
    QBasicTimer m_presentTimer;
    ServerFence m_fence;
    // The frame shown last: a shallow copy of m_fractal's image, valid while
    // the image keeps its size; null before the first frame.
    QImage m_frame;
    bool m_blackUnderneath = false;
    // A frame is coloured in slices, then waits for the fence, then goes out
    // band by band; a frame computed meanwhile waits its turn.
    enum class Stage { Idle, Colouring, Fence, Sending };
    Stage m_stage = Stage::Idle;
    bool m_frameReady = false;
    bool m_paintedSinceMark = false;
    int m_nextRow = 0; // the first row not yet sent
    // The cost of the last band, and the view size it was measured at.
    double m_nsPerPixel = FirstNsPerPixel;
    QSize m_measuredSize;
};
