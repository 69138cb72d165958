// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include "render/fractalanimation.h"
#include "render/fractalimage.h"

#include <QBasicTimer>
#include <QImage>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>

class QOpenGLBuffer;
class QOpenGLTexture;

// The animated Mandelbrot view. Each frame is computed on the processor at the
// widget's pixel size, uploaded into one texture and drawn as a single quad in
// the fixed-function pipeline. The limit and palette move on as
// FractalAnimation schedules: 10 to 401, then a fresh random palette.
class QtFractal : public QOpenGLWidget, public QOpenGLFunctions
{
    Q_OBJECT

public:
    explicit QtFractal(QWidget *parent = nullptr);
    ~QtFractal() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The image the next frame shows (row 0 at the bottom of the view), computed
    // with the view's current limit and palette at its current size in device
    // pixels (size() times devicePixelRatioF()), each side at most
    // FractalImage::MaxSide (a larger view shows it stretched); null for an
    // empty view. paintGL() uploads exactly this.
    const QImage &computeImage();
    // Moves the animation on by one frame, as paintGL() does after drawing.
    void advanceAnimation();
    // Starts the current cycle over: the next frame is drawn at the first
    // limit, with the palette the view has now.
    void restartCycle();

    int iterations() const { return m_iterations; }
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
};
