// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "render/displaychoice.h"

#include "render/qtfractal.h"
#include "render/qtrasterfractal.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

DisplayChoice::Backend DisplayChoice::choose(const QByteArray &forced, const Report &report)
{
    Backend backend;
    if (forcedBackend(forced, &backend))
        return backend;
    if (!report.context || !report.framebufferObjects || isSoftwareRenderer(report.renderer))
        return Raster;
    // Buffer objects are OpenGL 1.5; the texture's BGRA upload is 1.2.
    const bool newEnough = report.majorVersion > 1 || (report.majorVersion == 1 && report.minorVersion >= 5);
    return newEnough ? OpenGL : Raster;
}

bool DisplayChoice::isSoftwareRenderer(const QByteArray &renderer)
{
    const QByteArray name = renderer.toLower();
    for (const char *software : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "gdi generic",
                                 "microsoft basic render driver"}) {
        if (name.contains(software))
            return true;
    }
    return false;
}

bool DisplayChoice::forcedBackend(const QByteArray &forced, Backend *backend)
{
    const QByteArray value = forced.toLower();
    if (value == "gl")
        *backend = OpenGL;
    else if (value == "raster")
        *backend = Raster;
    else
        return false;
    return true;
}

DisplayChoice::Report DisplayChoice::probe()
{
    Report report;
    QOpenGLContext context;
    if (!context.create())
        return report;
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return report;
    report.context = true;
    QOpenGLFunctions *functions = context.functions();
    report.renderer = QByteArray(reinterpret_cast<const char *>(functions->glGetString(GL_RENDERER)));
    // Qt reads GL_VERSION into the context's format.
    report.majorVersion = context.format().majorVersion();
    report.minorVersion = context.format().minorVersion();
    report.framebufferObjects = functions->hasOpenGLFeature(QOpenGLFunctions::Framebuffers);
    functions->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &report.maxTextureSize);
    GLint viewport[2] = {0, 0};
    functions->glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    report.maxViewport = QSize(viewport[0], viewport[1]);
    context.doneCurrent();
    return report;
}

DisplayChoice::Backend DisplayChoice::current()
{
    static const Backend backend = [] {
        const QByteArray forced = qgetenv("VORLUNA_DISPLAY");
        Backend chosen;
        if (forcedBackend(forced, &chosen))
            return chosen;
        return choose(forced, probe());
    }();
    return backend;
}

FractalView *DisplayChoice::createView(QWidget *parent)
{
    if (current() == OpenGL)
        return new QtFractal(parent);
    return new QtRasterFractal(parent);
}
