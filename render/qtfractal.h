#pragma once

#include "render/fractalimage.h"

#include <QImage>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>

class QOpenGLBuffer;
class QOpenGLTexture;
class QtPalette;

// The animated Mandelbrot view. Each frame is computed on the processor at the
// widget's pixel size, uploaded into one texture and drawn as a single quad in
// the fixed-function pipeline. The iteration limit climbs from 10 to 401, one
// step a frame; each new cycle starts with a fresh random palette.
class QtFractal : public QOpenGLWidget, public QOpenGLFunctions
{
    Q_OBJECT

public:
    static constexpr int FirstLimit = 10;
    static constexpr int LastLimit = 401;

    explicit QtFractal(QWidget *parent = nullptr);
    ~QtFractal() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The image the next frame shows (row 0 at the bottom of the view), computed
    // with the view's current limit and palette at its current size in device
    // pixels (size() times devicePixelRatioF()); null for an empty view.
    // paintGL() uploads exactly this.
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

    void setupProjection();
    void buildQuad();
    void renderFractal();
    QColor randomColor() const;

private:
    void uploadImage(const QImage &image);

    int m_indexCount = 0;
    int m_iterations = FirstLimit;
    QOpenGLBuffer *m_indexBuffer = nullptr;
    QOpenGLBuffer *m_texCoordBuffer = nullptr;
    QOpenGLBuffer *m_vertexBuffer = nullptr;
    QOpenGLTexture *m_texture = nullptr;
    QtPalette *m_palette = nullptr;
    FractalImage m_fractal;
};
