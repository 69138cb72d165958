// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include <cstdint>

// A window of another program that a native window can be embedded into: the
// preview pane of the screen-saver host. The handle is the platform's own,
// held as an integer: an HWND on Windows, an X window id on X11. Plain types
// only, so the layer builds and is tested without widgets. On X11 it speaks
// through Qt's own X connection (qtX11Connection()), so its requests reach the
// server in order with Qt's: the window is reparented before Qt maps it, and
// the program opens no second connection. Without that connection (another
// platform, or a broken one) every call fails.
//
// A handle that names no window is a normal input: embedding into it fails,
// its size cannot be read and it is never visible. On X11 no call prints an
// X protocol error; errors are taken as answers and discarded.
class HostWindow
{
public:
    using Handle = std::uintptr_t;

    struct Size
    {
        int width = 0;
        int height = 0;
    };

    explicit HostWindow(Handle handle);
    ~HostWindow();
    HostWindow(const HostWindow &) = delete;
    HostWindow &operator=(const HostWindow &) = delete;

    Handle handle() const { return m_handle; }

    // Makes the native window child a child of this window, at its top-left
    // corner. False, with child left where it was, when either window is gone
    // or this one cannot hold it: an X root or input-only window, the Windows
    // desktop window.
    bool embed(Handle child) const;
    // The size of the client area, the inside of the window in pixels. False
    // when it cannot be read; size is then left as it was.
    bool clientSize(Size *size) const;
    // True while the window exists and is shown itself, whether or not its
    // ancestors are: a host pane is out of sight only for a while when its
    // settings window is minimised or on another workspace, and the view in it
    // goes on. A window that does not exist (any more) is not visible.
    bool isVisible() const;

    // Whether the view follows the host's size after it is embedded: an X11
    // host resizes its pane at will; a Windows host's pane keeps its size.
    static bool followsSize();
    // Keeps Qt from printing the errors of drawing into a host window that
    // has just gone, between two frames (X11's BadDrawable and BadWindow):
    // that is how a preview normally ends, not a fault.
    static void quietenGoneHostErrors();

private:
    Handle m_handle;
};
