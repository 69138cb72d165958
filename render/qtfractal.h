// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include "render/fractalview.h"

#include <QOpenGLFunctions>
#include <QOpenGLWidget>

class FramePipeline;
class QImage;
class QOpenGLBuffer;
class QOpenGLTexture;

// The animated Mandelbrot view through OpenGL: each frame its FramePipeline
// completes is loaded into one texture, with its mipmaps, and paintGL()
// draws that texture as a single quad in the fixed-function pipeline.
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
    FramePipeline *pipeline() const override { return m_pipeline; }
    Presented present(const QImage &frame) override;

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    void setupProjection();
    void buildQuad();
    void uploadImage(const QImage &image);
    void releaseGL();

    int m_indexCount = 0;
    QOpenGLBuffer *m_indexBuffer = nullptr;
    QOpenGLBuffer *m_texCoordBuffer = nullptr;
    QOpenGLBuffer *m_vertexBuffer = nullptr;
    QOpenGLTexture *m_texture = nullptr;
    FramePipeline *m_pipeline = nullptr;
};
