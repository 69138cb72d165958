// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include "pure/fractalanimation.h"
#include "pure/fractalimage.h"
#include "render/fractalview.h"

#include <QBasicTimer>
#include <QImage>
#include <QWidget>

class FrameScheduler;

// The animated Mandelbrot view without OpenGL: the frames of QtFractal, the
// same pixels, painted onto a plain widget with QPainter. It is what the
// program shows where OpenGL is missing, too old, or a software rasteriser
// (DisplayChoice), at a small fraction of the processor time.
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
    FractalAnimation m_animation;
    FractalImage m_fractal;
    FrameScheduler *m_scheduler = nullptr;
    QBasicTimer m_refreshTimer;
    // The frame shown last: a shallow copy of m_fractal's image, valid while
    // the image keeps its size; null before the first frame.
    QImage m_frame;
    bool m_blackUnderneath = false;
};
