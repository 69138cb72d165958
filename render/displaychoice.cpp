// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "render/displaychoice.h"

#include "render/qtfractal.h"
#include "render/qtrasterfractal.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#ifndef Q_OS_WIN
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>
#endif

DisplayChoice::Backend DisplayChoice::choose(const QByteArray &forced, const Report &report)
{
    Backend backend;
    if (forcedBackend(forced, &backend))
        return backend;
    if (!report.directRendering || !report.context || !report.framebufferObjects || isSoftwareRenderer(report.renderer))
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

#ifndef Q_OS_WIN
namespace {

// Whether the X server of DISPLAY offers DRI3 or DRI2; true when it cannot
// be reached (Qt will say why).
bool askXServer()
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    bool offered = xcb_connection_has_error(connection) != 0;
    for (const char *name : {"DRI3", "DRI2"}) {
        if (offered)
            break;
        xcb_query_extension_reply_t *reply = xcb_query_extension_reply(
            connection, xcb_query_extension(connection, uint16_t(std::strlen(name)), name), nullptr);
        offered = reply && reply->present;
        std::free(reply);
    }
    xcb_disconnect(connection);
    return offered;
}

// Whether the X server of DISPLAY offers DRI3 or DRI2; true when it cannot
// be asked (no X server, or another platform asked for). Asked once.
bool xServerOffersDirectRendering()
{
    static const bool offered = [] {
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        const bool x11 = platform.isEmpty() ? qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                                            : platform.startsWith("xcb");
        if (!x11 || qEnvironmentVariableIsEmpty("DISPLAY"))
            return true;
        return askXServer();
    }();
    return offered;
}

} // namespace
#endif

DisplayChoice::Report DisplayChoice::probe()
{
    Report report;
#ifndef Q_OS_WIN
    report.directRendering = xServerOffersDirectRendering();
    if (!report.directRendering)
        return report;
#endif
    probeContext(&report);
    return report;
}

void DisplayChoice::probeContext(Report *report)
{
    QOpenGLContext context;
    if (!context.create())
        return;
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return;
    report->context = true;
    QOpenGLFunctions *functions = context.functions();
    report->renderer = QByteArray(reinterpret_cast<const char *>(functions->glGetString(GL_RENDERER)));
    // Qt reads GL_VERSION into the context's format.
    report->majorVersion = context.format().majorVersion();
    report->minorVersion = context.format().minorVersion();
    report->framebufferObjects = functions->hasOpenGLFeature(QOpenGLFunctions::Framebuffers);
    functions->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &report->maxTextureSize);
    GLint viewport[2] = {0, 0};
    functions->glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    report->maxViewport = QSize(viewport[0], viewport[1]);
    context.doneCurrent();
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

bool DisplayChoice::rasterBeforeStart()
{
    Backend forced;
    if (forcedBackend(qgetenv("VORLUNA_DISPLAY"), &forced))
        return forced == Raster;
#ifdef Q_OS_WIN
    return false;
#else
    return !xServerOffersDirectRendering();
#endif
}

FractalView *DisplayChoice::createView(QWidget *parent)
{
    if (current() == OpenGL)
        return new QtFractal(parent);
    return new QtRasterFractal(parent);
}
