// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include "render/fractalview.h"
#include "render/serverfence.h"

#include <QBasicTimer>
#include <QWidget>

// The animated Mandelbrot view without OpenGL: the frames of QtFractal, the
// same pixels, painted onto a plain widget with QPainter. It is what the
// program shows where OpenGL is missing, too old, or a software rasteriser
// (DisplayChoice), at a small fraction of the processor time.
//
// Its FramePipeline computes and colours each frame; the view presents it
// in bands of rows, one per turn of the event loop, each drawn and sent in
// about a slice's time (FrameScheduler): at 7680x4320 a whole frame drawn
// into the window's new memory takes half a second, through which neither
// input nor a signal would be seen. A frame starts going out only once the
// display server has taken in the one before (ServerFence), and the next
// frame is coloured once this one is out. Paints draw the last complete
// frame, which the pipeline keeps apart from the one being coloured.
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
    FramePipeline *pipeline() const override { return m_pipeline; }
    // Until its first frame the view then draws nothing.
    void setBlackUnderneath(bool black) override { m_blackUnderneath = black; }

protected:
    void timerEvent(QTimerEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void beginPresenting();
    void present();
    void sendBand();

    // What drawing and sending a pixel costs where the window's memory is
    // new (measured at 7680x4320 on a virtual machine), until measured here;
    // and the least the estimate goes down to, so that a band drawn into a
    // hidden window (no cost) does not make the next one the whole view.
    static constexpr double FirstNsPerPixel = 16.0;
    static constexpr double LeastNsPerPixel = 0.5;

    FramePipeline *m_pipeline = nullptr;
    QBasicTimer m_presentTimer;
    ServerFence m_fence;
    bool m_blackUnderneath = false;
    // A complete frame waits for the fence, then goes out band by band.
    enum class Stage { Idle, Fence, Sending };
    Stage m_stage = Stage::Idle;
    bool m_paintedSinceMark = false;
    int m_nextRow = 0; // the first row not yet sent
    // The cost of the last band, and the view size it was measured at.
    double m_nsPerPixel = FirstNsPerPixel;
    QSize m_measuredSize;
};
