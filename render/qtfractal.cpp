// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "render/qtfractal.h"

#include "pure/fractalimage.h"
#include "render/framepipeline.h"

#include <QOpenGLBuffer>
#include <QOpenGLContext>
#include <QOpenGLTexture>

QtFractal::QtFractal(QWidget *parent)
    : QOpenGLWidget(parent)
{
    m_indexBuffer = new QOpenGLBuffer(QOpenGLBuffer::IndexBuffer);
    m_texCoordBuffer = new QOpenGLBuffer(QOpenGLBuffer::VertexBuffer);
    m_vertexBuffer = new QOpenGLBuffer(QOpenGLBuffer::VertexBuffer);
    for (QOpenGLBuffer *buffer : {m_indexBuffer, m_texCoordBuffer, m_vertexBuffer})
        buffer->setUsagePattern(QOpenGLBuffer::StaticDraw);
    m_pipeline = new FramePipeline(this, this);
}

QtFractal::~QtFractal()
{
    releaseGL();
    // The base class deletes the context after this object is gone; its
    // aboutToBeDestroyed() must not reach releaseGL() then.
    if (QOpenGLContext *glContext = context())
        disconnect(glContext, nullptr, this, nullptr);
    delete m_vertexBuffer;
    delete m_texCoordBuffer;
    delete m_indexBuffer;
}

// GL objects belong to the widget's context, which must be current to free
// them. Qt replaces the context whenever the widget lands in another
// top-level window (a re-parent, a recreated window): it then calls this
// through aboutToBeDestroyed() and initializeGL() again on the new one.
void QtFractal::releaseGL()
{
    makeCurrent();
    m_indexBuffer->destroy();
    m_texCoordBuffer->destroy();
    m_vertexBuffer->destroy();
    delete m_texture;
    m_texture = nullptr;
    doneCurrent();
}

QSize QtFractal::sizeHint() const
{
    return FractalView::sizeHint(this);
}

QSize QtFractal::minimumSizeHint() const
{
    return FractalView::minimumSizeHint(this);
}

void QtFractal::initializeGL()
{
    // Runs once per context: the previous context's objects are gone already.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &QtFractal::releaseGL, Qt::DirectConnection);
    initializeOpenGLFunctions();
    glEnable(GL_TEXTURE_2D);
    m_indexBuffer->create();
    m_texCoordBuffer->create();
    m_vertexBuffer->create();
    m_texture = new QOpenGLTexture(QOpenGLTexture::Target2D);
    m_texture->create();
    // The image is never larger than the context can hold in a texture and
    // draw into; beyond that it is stretched.
    GLint maxTexture = 0;
    GLint maxViewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport);
    int maxSide = FractalImage::MaxSide;
    for (const GLint limit : {maxTexture, maxViewport[0], maxViewport[1]}) {
        if (limit > 0)
            maxSide = qMin(maxSide, int(limit));
    }
    m_pipeline->setMaxSide(maxSide);
    setupProjection();
    buildQuad();
    m_pipeline->start();
}

void QtFractal::resizeGL(int, int)
{
    setupProjection();
    buildQuad();
}

void QtFractal::setupProjection()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width(), 0, height(), -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void QtFractal::buildQuad()
{
    const double w = width();
    const double h = height();
    const double positions[] = {0, 0, w, 0, w, h, 0, h};
    const double texCoords[] = {0, 0, 1, 0, 1, 1, 0, 1};
    const quint32 indices[] = {0, 1, 2, 0, 2, 3};

    const struct {
        QOpenGLBuffer *buffer;
        const void *data;
        int bytes;
    } uploads[] = {
        {m_vertexBuffer, positions, int(sizeof positions)},
        {m_texCoordBuffer, texCoords, int(sizeof texCoords)},
        {m_indexBuffer, indices, int(sizeof indices)},
    };
    for (const auto &upload : uploads) {
        upload.buffer->bind();
        upload.buffer->allocate(upload.data, upload.bytes);
        upload.buffer->release();
    }
    m_indexCount = 6;
}

FractalView::Presented QtFractal::present(const QImage &frame)
{
    // Taken into the texture at once, so that the next frame may be coloured
    // into the same memory; the next paint shows it, and every paint until
    // the frame after it is in.
    if (!isVisible())
        return Presented::Shown; // nothing shows it
    // Shown, but without a context or framebuffer (short of memory, they
    // could not be made).
    if (!isValid() || m_texture == nullptr)
        return Presented::NoRoom;
    makeCurrent();
    uploadImage(frame);
    doneCurrent();
    update();
    return Presented::Shown;
}

void QtFractal::paintGL()
{
    // The whole framebuffer, which Qt makes size() * ratio rounded: at a
    // ratio of 1.5 the viewport Qt sets before each paint is a pixel short.
    const QSize pixels = size() * devicePixelRatioF();
    glViewport(0, 0, pixels.width(), pixels.height());
    if (!m_texture->isStorageAllocated()) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        return;
    }

    m_texture->bind();
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    m_vertexBuffer->bind();
    glVertexPointer(2, GL_DOUBLE, 0, nullptr);
    m_vertexBuffer->release();
    m_texCoordBuffer->bind();
    glTexCoordPointer(2, GL_DOUBLE, 0, nullptr);
    m_texCoordBuffer->release();
    m_indexBuffer->bind();
    glDrawElements(GL_TRIANGLES, m_indexCount, GL_UNSIGNED_INT, nullptr);
    m_indexBuffer->release();
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

void QtFractal::uploadImage(const QImage &image)
{
    // QOpenGLTexture::setData(QImage) would reallocate nothing on later calls
    // (it warns and keeps the old size), so the storage is managed here: kept
    // while the size holds, recreated when it changes.
    if (m_texture->isStorageAllocated()
        && (m_texture->width() != image.width() || m_texture->height() != image.height())) {
        m_texture->destroy();
    }
    if (!m_texture->isStorageAllocated()) {
        if (!m_texture->isCreated())
            m_texture->create();
        m_texture->setFormat(QOpenGLTexture::RGBA8_UNorm);
        m_texture->setSize(image.width(), image.height());
        m_texture->setMipLevels(m_texture->maximumMipLevels());
        m_texture->allocateStorage(QOpenGLTexture::BGRA, QOpenGLTexture::UInt32_RGBA8_Rev);
    }
    // Each RGB32 pixel is a native 0xAARRGGBB word: BGRA with the reversed
    // 8-8-8-8 type takes it as it is, on any byte order, without a conversion
    // pass. Loading level 0 regenerates the lower levels by itself (automatic
    // mipmap generation is on by default), so no second pass is asked for.
    m_texture->setData(0, QOpenGLTexture::BGRA, QOpenGLTexture::UInt32_RGBA8_Rev, image.constBits());
}
