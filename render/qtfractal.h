// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include "pure/fractalanimation.h"
#include "pure/fractalimage.h"
#include "render/fractalview.h"

#include <QBasicTimer>
#include <QImage>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>

class FrameScheduler;
class QOpenGLBuffer;
class QOpenGLTexture;

// The animated Mandelbrot view. Each frame is computed on the processor at the
// widget's pixel size, uploaded into one texture and drawn as a single quad in
// the fixed-function pipeline. The limit and palette move on as
// FractalAnimation schedules: 10 to 401, then a fresh random palette. The
// escape steps of a frame are worked out between turns of the event loop
// (FrameScheduler); the paint that follows colours, uploads and draws.
class QtFractal : public QOpenGLWidget, public QOpenGLFunctions, public FractalView
{
    Q_OBJECT

public:
    explicit QtFractal(QWidget *parent = nullptr);
    ~QtFractal() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // FractalView
    QWidget *widget() override { return this; }
    void requestFrame() override;
    void restartCycle() override;
    int iterations() const override { return m_iterations; }

    // The image the next frame shows (row 0 at the bottom of the view), computed
    // with the view's current limit and palette at imageSize(); null for an
    // empty view. paintGL() uploads exactly this.
    const QImage &computeImage();
    // The view's size in device pixels (size() times devicePixelRatioF()),
    // each side at most what the context can show (its largest texture and
    // viewport) and FractalImage::MaxSide; a larger view shows it stretched.
    QSize imageSize() const;
    // Moves the animation on by one frame, as paintGL() does after drawing.
    void advanceAnimation();
    const QtPalette *palette() const { return m_palette; }

protected:
    void timerEvent(QTimerEvent *event) override;
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;
    // Computes and uploads the frame; false when there was no memory for it.
    bool renderFractal();

private:
    void setupProjection();
    void buildQuad();
    QColor randomColor() const;
    void uploadImage(const QImage &image);
    void releaseGL();

    int m_indexCount = 0;
    int m_iterations = FractalAnimation::FirstLimit;
    QOpenGLBuffer *m_indexBuffer = nullptr;
    QOpenGLBuffer *m_texCoordBuffer = nullptr;
    QOpenGLBuffer *m_vertexBuffer = nullptr;
    QOpenGLTexture *m_texture = nullptr;
    QtPalette *m_palette = nullptr;
    QBasicTimer m_refreshTimer;
    FractalImage m_fractal;
    FrameScheduler *m_scheduler = nullptr;
    int m_maxSide = FractalImage::MaxSide; // of the image, as the context allows
};
