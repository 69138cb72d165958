// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include <QByteArray>
#include <QSize>

class FractalView;
class QWidget;

// Which way the views draw: through OpenGL, as QtFractal does, or with
// QPainter onto a plain widget, as QtRasterFractal does. Decided once per
// process, before the first view is made. OpenGL is used only where it
// serves: a context can be made, it is new enough for the view's calls
// (buffer objects, OpenGL 1.5), it has framebuffer objects (QOpenGLWidget
// draws into one) and it is a hardware driver. A software rasteriser spends
// about 80 times the processor time of QPainter on the same frame (the
// upload, the mipmaps and the composition), so there the raster view is used.
//
// VORLUNA_DISPLAY=gl or raster forces one (any case); any other value, or
// none, lets the program choose.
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
        bool context = false;        // a context was made and made current
        QByteArray renderer;         // GL_RENDERER
        int majorVersion = 0;
        int minorVersion = 0;
        bool framebufferObjects = false;
        int maxTextureSize = 0;      // GL_MAX_TEXTURE_SIZE
        QSize maxViewport;           // GL_MAX_VIEWPORT_DIMS
    };

    // The rule, free of any OpenGL call: forced is VORLUNA_DISPLAY's value.
    static Backend choose(const QByteArray &forced, const Report &report);
    // Whether a GL_RENDERER string names a software rasteriser: Mesa's
    // llvmpipe, softpipe and swrast, Windows' "GDI Generic" (OpenGL 1.1)
    // and the Microsoft Basic Render Driver.
    static bool isSoftwareRenderer(const QByteArray &renderer);
    // The rule for a forced value alone: true, with backend set, when
    // forced names a back-end, so that no context need be probed.
    static bool forcedBackend(const QByteArray &forced, Backend *backend);

    // Asks the X server for direct rendering, then (where there is some)
    // makes a context on an offscreen surface and reads it; a report with
    // context false when none was made. Needs the QGuiApplication. Making a
    // context for a software rasteriser costs about 200 ms (llvmpipe
    // compiles its shaders), which the X server's answer mostly spares.
    static Report probe();
    // The context part of probe() alone: makes a context and fills in what
    // it reports.
    static void probeContext(Report *report);

    // The back-end of this process: the first call decides (reading
    // VORLUNA_DISPLAY, probing OpenGL when needed), later calls repeat it.
    static Backend current();
    // Whether the raster back-end is certain before Qt starts: forced, or an
    // X server without direct rendering (DISPLAY, no Wayland platform asked
    // for). Qt's X11 platform then need not load OpenGL at all, which costs
    // about 150 ms for Mesa's software rasteriser.
    static bool rasterBeforeStart();

    // A new view of the current back-end, with parent as its parent.
    static FractalView *createView(QWidget *parent);

    // The largest side, in device pixels, of a window that shows a view:
    // OpenGL cannot draw into more than its viewport, and a raster
    // window's backing store holds 4 bytes a pixel.
    static constexpr int MaxWindowSide = 16384;
};
