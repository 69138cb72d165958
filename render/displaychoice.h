// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include <QByteArray>
#include <QSize>

class FractalView;
class QProcessEnvironment;
class QWidget;

// Which way the views draw, decided once per process: through OpenGL
// (QtFractal) where a hardware driver can serve the view, else with QPainter
// (QtRasterFractal). VORLUNA_DISPLAY=gl or raster forces one; a forced gl
// that cannot draw is refused with one line.
class DisplayChoice
{
public:
    enum Backend { OpenGL, Raster };

    // What a throwaway context tells of the OpenGL implementation.
    struct Report
    {
        // On X11: the server offers direct rendering (DRI2 or DRI3). Without
        // it Mesa can only rasterise in software, or send every texel over
        // the wire to the server; no context is made then.
        bool directRendering = true;
        // The address-space limit (ulimit -v) leaves an OpenGL driver room;
        // no context is tried where it does not (see roomForOpenGL).
        bool roomForDriver = true;
        bool context = false;        // a context was made and made current
        QByteArray renderer;         // GL_RENDERER
        int majorVersion = 0;
        int minorVersion = 0;
        bool framebufferObjects = false;
        int maxTextureSize = 0;      // GL_MAX_TEXTURE_SIZE
        QSize maxViewport;           // GL_MAX_VIEWPORT_DIMS
    };

    // What the X server Qt is to draw on answers, asked once, before Qt
    // starts (one connection, opened and closed at once).
    struct XServer
    {
        bool used = false;            // Qt will draw on X11 (usesX11)
        QByteArray display;           // DISPLAY: the server to open
        bool reached = false;         // it accepted a connection
        bool directRendering = false; // it offers DRI3 or DRI2
    };

    // The rule, free of any OpenGL call: forced is VORLUNA_DISPLAY's value.
    static Backend choose(const QByteArray &forced, const Report &report);
    // Why the view's OpenGL calls cannot draw with what the report tells, in
    // a few words ("OpenGL 1.4 has no framebuffer objects"); empty when they
    // can, however slowly (a software rasteriser).
    static QByteArray openGLShortfall(const Report &report);
    // Whether a GL_RENDERER string names a software rasteriser: Mesa's
    // llvmpipe, softpipe and swrast, Windows' "GDI Generic" (OpenGL 1.1)
    // and the Microsoft Basic Render Driver.
    static bool isSoftwareRenderer(const QByteArray &renderer);
    // Whether left bytes of address space under its limit (negative: no
    // limit) leave an OpenGL driver room, itself and for windows of pixels
    // device pixels in all: Mesa's software rasteriser crashes where it
    // cannot have what it needs, rather than fails (docs/performance.md has
    // the figures).
    static bool roomForOpenGL(qint64 left, qint64 pixels);
    static constexpr qint64 OpenGLAddressSpace = qint64(1) << 30;
    // Its buffers, the view's texture and framebuffer, and the frame's own
    // memory grow with the window, measured with a fifth to spare.
    static constexpr qint64 OpenGLBytesPerPixel = 40;
    // The device pixels of every screen together: no window of the program
    // is larger, and the saver covers them all, one view each.
    static qint64 screenPixels();

    // The rule for a forced value alone: true, with backend set, when
    // forced names a back-end, so that no context need be probed.
    static bool forcedBackend(const QByteArray &forced, Backend *backend);

    // Whether Qt will draw on X11, as the environment tells before Qt
    // starts: QT_QPA_PLATFORM naming xcb alone, or naming nothing outside a
    // Wayland session (no XDG_SESSION_TYPE=wayland, no WAYLAND_DISPLAY).
    // False wherever Qt may choose another platform: nothing is asked of an
    // X server then, and nothing is concluded from its absence.
    static bool usesX11(const QProcessEnvironment &environment);
    // The X server's answer for this process; on Windows, never used.
    static XServer xServer();

    // Asks the X server for direct rendering, then (where there is some)
    // makes a context on an offscreen surface and reads it; a report with
    // context false when none was made. Needs the QGuiApplication. Making a
    // context for a software rasteriser is slow (llvmpipe compiles its
    // shaders), which the X server's answer mostly spares.
    static Report probe();
    // The context part of probe() alone: makes a context, where the
    // address-space limit leaves room for it, and fills in what it reports.
    // On Windows through WGL directly, with the pixel format of every
    // OpenGL since 1.1: Qt's own set-up calls WGL extension functions
    // it has not checked for, and fails where they are missing.
    static void probeContext(Report *report);

    // The back-end of this process: the first call decides (reading
    // VORLUNA_DISPLAY, probing OpenGL when needed), later calls repeat it.
    // Where OpenGL is forced but falls short, it prints one line saying why.
    static Backend current();
    // Whether the raster back-end is certain before Qt starts: forced, an X
    // server without direct rendering (usesX11), an address-space limit
    // without room for a driver, or on Windows the whole choice, forced
    // OpenGL included. Qt's windows then need not be made ready for OpenGL:
    // on X11 that loads Mesa, slow for its software rasteriser,
    // and on Windows Qt's set-up of an old OpenGL (without WGL's
    // pixel-format extension) calls a null pointer.
    static bool rasterBeforeStart();

    // A new view of the current back-end, with parent as its parent.
    static FractalView *createView(QWidget *parent);

    // The largest side, in device pixels, of a window that shows a view:
    // OpenGL cannot draw into more than its viewport, and a raster
    // window's backing store holds 4 bytes a pixel.
    static constexpr int MaxWindowSide = 16384;
};
