// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "tools/qtdisplaypath.h"

#include <QOpenGLTexture>
#include <QTimerEvent>

QtDisplayPath::QtDisplayPath(QWidget *parent)
    : QOpenGLWidget(parent)
{
}

QtDisplayPath::~QtDisplayPath()
{
    // The texture belongs to this widget's context; it must be current to free it.
    makeCurrent();
    delete m_texture;
    doneCurrent();
}

void QtDisplayPath::initializeGL()
{
    initializeOpenGLFunctions();
    glEnable(GL_TEXTURE_2D);
    startTimer(100, Qt::CoarseTimer);
}

void QtDisplayPath::resizeGL(int w, int h)
{
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1, 0, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Some picture, so the upload moves real data; made once per size.
    m_image = QImage(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(m_image.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = qRgb(x * 255 / qMax(w - 1, 1), y * 255 / qMax(h - 1, 1), (x ^ y) & 255);
    }
    delete m_texture;
    m_texture = new QOpenGLTexture(QOpenGLTexture::Target2D);
    m_texture->setFormat(QOpenGLTexture::RGBA8_UNorm);
    m_texture->setSize(w, h);
    m_texture->setMipLevels(m_texture->maximumMipLevels());
    m_texture->allocateStorage(QOpenGLTexture::BGRA, QOpenGLTexture::UInt32_RGBA8_Rev);
}

void QtDisplayPath::paintGL()
{
    if (m_texture == nullptr)
        return;
    // As the view: level 0 loaded, the lower levels regenerated from it.
    m_texture->setData(0, QOpenGLTexture::BGRA, QOpenGLTexture::UInt32_RGBA8_Rev, m_image.constBits());
    m_texture->bind();
    glBegin(GL_QUADS);
    glTexCoord2d(0, 0);
    glVertex2d(0, 0);
    glTexCoord2d(1, 0);
    glVertex2d(1, 0);
    glTexCoord2d(1, 1);
    glVertex2d(1, 1);
    glTexCoord2d(0, 1);
    glVertex2d(0, 1);
    glEnd();
}

void QtDisplayPath::timerEvent(QTimerEvent *event)
{
    QOpenGLWidget::timerEvent(event);
    update();
}
