// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "render/displaychoice.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QProcessEnvironment>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

// libxcb writes a server's refusal (no authorisation) straight to standard
// error, in lines of the server's own; the start-up says it in one line.
// Called before any other thread exists.
xcb_connection_t *connectQuietly(const char *display, int *screen)
{
    std::fflush(stderr);
    const int saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && null >= 0)
        ::dup2(null, STDERR_FILENO);
    xcb_connection_t *connection = xcb_connect(display, screen);
    if (saved >= 0) {
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
    }
    if (null >= 0)
        ::close(null);
    return connection;
}

} // namespace

DisplayChoice::XServer DisplayChoice::xServer()
{
    static const XServer server = [] {
        XServer answer;
        answer.used = usesX11(QProcessEnvironment::systemEnvironment());
        answer.display = qgetenv("DISPLAY");
        if (!answer.used || answer.display.isEmpty())
            return answer;
        // Asked for the screen, libxcb also refuses one the server does not
        // have (":0.1" on a server of one), where Qt would not start.
        int screen = 0;
        xcb_connection_t *connection = connectQuietly(answer.display.constData(), &screen);
        answer.reached = xcb_connection_has_error(connection) == 0;
        for (const char *name : {"DRI3", "DRI2"}) {
            if (!answer.reached || answer.directRendering)
                break;
            xcb_query_extension_reply_t *reply = xcb_query_extension_reply(
                connection, xcb_query_extension(connection, uint16_t(std::strlen(name)), name), nullptr);
            answer.directRendering = reply && reply->present;
            std::free(reply);
        }
        // xcb_connect() returns an object even when it fails; it is freed the same way.
        xcb_disconnect(connection);
        return answer;
    }();
    return server;
}

namespace {

// True where the X server offers direct rendering, and wherever it cannot be
// asked (another platform, or no server: the start-up says so).
bool offersDirectRendering()
{
    const DisplayChoice::XServer server = DisplayChoice::xServer();
    return !server.used || !server.reached || server.directRendering;
}

} // namespace

DisplayChoice::Report DisplayChoice::probe()
{
    Report report;
    report.directRendering = offersDirectRendering();
    if (report.directRendering)
        probeContext(&report);
    return report;
}

namespace {

// The bytes of address space still free under its limit (ulimit -v), or -1
// where there is no limit.
qint64 addressSpaceLeft()
{
    struct rlimit limit = {};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return -1;
    // The first field of statm is the address space's size in pages.
    qint64 pages = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "re")) {
        long long size = 0;
        if (std::fscanf(statm, "%lld", &size) == 1)
            pages = size;
        std::fclose(statm);
    }
    const qint64 used = pages * ::sysconf(_SC_PAGESIZE);
    return qMax<qint64>(0, qint64(limit.rlim_cur) - used);
}

} // namespace

void DisplayChoice::probeContext(Report *report)
{
    report->roomForDriver = roomForOpenGL(addressSpaceLeft(), screenPixels());
    if (!report->roomForDriver)
        return;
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

bool DisplayChoice::rasterBeforeStart()
{
    // No driver is tried then, forced or not: Qt need not load one either.
    // The screens' sizes are not known yet; the probe counts them.
    if (!roomForOpenGL(addressSpaceLeft(), 0))
        return true;
    // Forced OpenGL is tried with Qt's own context once Qt is up.
    Backend forced;
    if (forcedBackend(qgetenv("VORLUNA_DISPLAY"), &forced))
        return forced == Raster;
    return !offersDirectRendering();
}
