// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include <QImage>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>

class QOpenGLTexture;

// What the saver's view costs when it computes nothing: ten times a second
// it uploads one image of its own size into a texture with a full mipmap
// chain and draws it as one quad, through the same fixed-function OpenGL
// calls as the view. The image is made once, up front.
class QtDisplayPath : public QOpenGLWidget, protected QOpenGLFunctions
{
    Q_OBJECT

public:
    explicit QtDisplayPath(QWidget *parent = nullptr);
    ~QtDisplayPath() override;

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;
    void timerEvent(QTimerEvent *event) override;

private:
    QImage m_image;
    QOpenGLTexture *m_texture = nullptr;
};
