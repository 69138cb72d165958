// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "render/displaychoice.h"

#include "render/qtfractal.h"
#include "render/qtrasterfractal.h"

#include <QGuiApplication>
#include <QProcessEnvironment>
#include <QScreen>

#include <cstdio>

// Settles once per process whether views draw through OpenGL or by raster. The first call of
// current() reads the forced value, gathers a Report unless raster was forced, and passes both to
// choose(); createView() then builds the matching view. The rules work on their arguments alone,
// so they can be run on a made-up report without a driver. A forced value skips the
// direct-rendering and software-renderer tests, yet OpenGL still needs a report without a
// shortfall.
DisplayChoice::Backend DisplayChoice::choose(const QByteArray &forced, const Report &report)
{
    Backend backend;
    const bool canDraw = openGLShortfall(report).isEmpty();
    if (forcedBackend(forced, &backend))
        return backend == OpenGL && canDraw ? OpenGL : Raster;
    if (!report.directRendering || !canDraw || isSoftwareRenderer(report.renderer))
        return Raster;
    return OpenGL;
}

QByteArray DisplayChoice::openGLShortfall(const Report &report)
{
    // The order matters: a report without a context keeps version 0.0, so the earlier causes must
    // be named before the version is judged.
    if (!report.roomForDriver)
        return "not enough memory for an OpenGL driver";
    if (!report.context)
        return "no OpenGL context could be made";
    const QByteArray version = "OpenGL " + QByteArray::number(report.majorVersion) + '.'
        + QByteArray::number(report.minorVersion);
    // Buffer objects are OpenGL 1.5; the texture's BGRA upload is 1.2.
    if (report.majorVersion < 1 || (report.majorVersion == 1 && report.minorVersion < 5))
        return version + " is older than 1.5";
    if (!report.framebufferObjects)
        return version + " has no framebuffer objects";
    return QByteArray();
}

bool DisplayChoice::roomForOpenGL(qint64 left, qint64 pixels)
{
    // One screen of 1920 by 1080 is 2073600 pixels, so 1073741824 + 82944000 = 1156685824 bytes
    // must be left.
    return left < 0 || left >= OpenGLAddressSpace + OpenGLBytesPerPixel * qMax<qint64>(0, pixels);
}

qint64 DisplayChoice::screenPixels()
{
    qint64 pixels = 0;
    for (const QScreen *screen : QGuiApplication::screens()) {
        // A screen's size is in device-independent pixels: 1280 by 720 at a ratio of 1.5 counts as
        // 1920 by 1080.
        const QSize size = screen->size() * screen->devicePixelRatio();
        pixels += qint64(qMax(0, size.width())) * qMax(0, size.height());
    }
    return pixels;
}

bool DisplayChoice::isSoftwareRenderer(const QByteArray &renderer)
{
    const QByteArray name = renderer.toLower();
    // Entries must be lower case to match the lowered name, and are sought anywhere in it because
    // drivers add details around them.
    for (const char *software : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "gdi generic",
                                 "microsoft basic render driver"}) {
        if (name.contains(software))
            return true;
    }
    return false;
}

bool DisplayChoice::forcedBackend(const QByteArray &forced, Backend *backend)
{
    // Case is ignored; for an empty or unknown value backend is left unset, so callers must test
    // the result first.
    const QByteArray value = forced.toLower();
    if (value == "gl")
        *backend = OpenGL;
    else if (value == "raster")
        *backend = Raster;
    else
        return false;
    return true;
}

bool DisplayChoice::usesX11(const QProcessEnvironment &environment)
{
    const QString platform = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
    // "xcb", or "xcb:" and the plugin's options; a list ("xcb;wayland") may
    // fall back to another.
    if (!platform.isEmpty())
        return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("xcb:"));
    // Qt itself goes to Wayland in a Wayland session (outside GNOME); a
    // compositor named is taken as such a session too.
    return environment.value(QStringLiteral("XDG_SESSION_TYPE")) != QLatin1String("wayland")
        && environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
}

DisplayChoice::Backend DisplayChoice::current()
{
    // The static's initialiser runs once, and other threads wait for it; nothing called inside may
    // call current() again.
    static const Backend backend = [] {
        const QByteArray forced = qgetenv("VORLUNA_DISPLAY");
        Backend asked;
        const bool isForced = forcedBackend(forced, &asked);
        if (isForced && asked == Raster)
            return Raster;
        // Forced, OpenGL is used however it is offered, so long as it can
        // draw: the context alone is asked, not the X server.
        Report report;
        if (isForced)
            probeContext(&report);
        else
            report = probe();
        const Backend chosen = choose(forced, report);
        // Only forced OpenGL gets here with a different choice, and choose() refuses that only for
        // a shortfall, so the reason printed is never empty.
        if (isForced && chosen != asked) {
            std::fprintf(stderr, "vorluna: VORLUNA_DISPLAY=%s is not used: %s; drawing without OpenGL\n",
                         forced.constData(), openGLShortfall(report).constData());
            std::fflush(stderr);
        }
        return chosen;
    }();
    return backend;
}

FractalView *DisplayChoice::createView(QWidget *parent)
{
    if (current() == OpenGL)
        return new QtFractal(parent);
    return new QtRasterFractal(parent);
}
