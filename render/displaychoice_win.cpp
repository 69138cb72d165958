// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "render/displaychoice.h"

#include <QByteArray>
#include <QList>

#include <windows.h>
#include <GL/gl.h>

namespace {

// A hidden one-pixel window with a context current on it, undone in reverse.
class ProbeContext
{
public:
    // Each failure returns early with the later handles still null, so the destructor undoes only
    // what was made.
    ProbeContext()
    {
        m_window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
        if (!m_window)
            return;
        m_dc = GetDC(m_window);
        PIXELFORMATDESCRIPTOR format = {};
        format.nSize = sizeof format;
        format.nVersion = 1;
        format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
        format.iPixelType = PFD_TYPE_RGBA;
        format.cColorBits = 24;
        format.iLayerType = PFD_MAIN_PLANE;
        // A window's pixel format can be set only once, and must be set before wglCreateContext(),
        // hence a window of the probe's own.
        const int chosen = m_dc ? ChoosePixelFormat(m_dc, &format) : 0;
        if (chosen == 0 || !SetPixelFormat(m_dc, chosen, &format))
            return;
        m_context = wglCreateContext(m_dc);
        m_current = m_context && wglMakeCurrent(m_dc, m_context);
    }
    ~ProbeContext()
    {
        // The context is released before it is deleted, and the window goes last because the
        // device context belongs to it.
        if (m_current)
            wglMakeCurrent(nullptr, nullptr);
        if (m_context)
            wglDeleteContext(m_context);
        if (m_dc)
            ReleaseDC(m_window, m_dc);
        if (m_window)
            DestroyWindow(m_window);
    }
    // A copy would release the same handles twice.
    ProbeContext(const ProbeContext &) = delete;
    ProbeContext &operator=(const ProbeContext &) = delete;

    bool isCurrent() const { return m_current; }

private:
    HWND m_window = nullptr;
    HDC m_dc = nullptr;
    HGLRC m_context = nullptr;
    bool m_current = false;
};

QByteArray glString(GLenum name)
{
    // glGetString() returns null on failure, which becomes an empty array here.
    return QByteArray(reinterpret_cast<const char *>(glGetString(name)));
}

} // namespace

void DisplayChoice::probeContext(Report *report)
{
    // Must live to the end of the function: every GL call below needs its context current.
    const ProbeContext context;
    if (!context.isCurrent())
        return;
    report->context = true;
    report->renderer = glString(GL_RENDERER);
    // "major.minor[.release] [vendor information]"
    const QByteArray version = glString(GL_VERSION);
    // "1.4.0 Vendor" is cut to "1.4.0" and gives 1 and 4; a missing or unreadable number gives 0,
    // which choose() takes as too old.
    const int space = version.indexOf(' ');
    const QList<QByteArray> numbers = version.left(space < 0 ? version.size() : space).split('.');
    report->majorVersion = numbers.value(0).toInt();
    report->minorVersion = numbers.value(1).toInt();
    const QList<QByteArray> extensions = glString(GL_EXTENSIONS).split(' ');
    // Framebuffer objects are core since OpenGL 3.0; older versions must list an extension,
    // compared as a whole name so that a longer one does not match.
    report->framebufferObjects = report->majorVersion >= 3
        || extensions.contains("GL_ARB_framebuffer_object") || extensions.contains("GL_EXT_framebuffer_object");
    GLint maxTexture = 0;
    GLint viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    // This query writes two integers, width then height.
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    report->maxTextureSize = maxTexture;
    report->maxViewport = QSize(viewport[0], viewport[1]);
}

DisplayChoice::XServer DisplayChoice::xServer()
{
    return XServer();
}

DisplayChoice::Report DisplayChoice::probe()
{
    // directRendering and roomForDriver keep their default of true, so here the choice rests on
    // what the context reports.
    Report report;
    probeContext(&report);
    return report;
}

bool DisplayChoice::rasterBeforeStart()
{
    // WGL needs no QGuiApplication: the whole choice is made now, forced
    // OpenGL included, so that Qt never sets up an OpenGL that falls short.
    return current() == Raster;
}
