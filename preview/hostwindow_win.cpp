// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "preview/hostwindow.h"

#include <windows.h>

namespace {

HWND toHwnd(HostWindow::Handle handle)
{
    return reinterpret_cast<HWND>(handle);
}

} // namespace

HostWindow::HostWindow(Handle handle)
    : m_handle(handle)
{
}

HostWindow::~HostWindow() = default;

bool HostWindow::embed(Handle child) const
{
    // SetParent with a null parent would only confirm the desktop as parent;
    // a null or stale handle is refused before anything moves, and so is the
    // desktop window itself: it is always visible, so nothing would end the
    // view. SetParent leaves the child's WS_POPUP style alone: the host clips
    // and moves it like a child all the same.
    const HWND host = toHwnd(m_handle);
    if (!host || !IsWindow(host) || host == GetDesktopWindow())
        return false;
    return SetParent(toHwnd(child), host) != nullptr;
}

bool HostWindow::clientSize(Size *size) const
{
    RECT client = {};
    if (!GetClientRect(toHwnd(m_handle), &client))
        return false;
    // The client rectangle's origin is always (0, 0).
    size->width = client.right;
    size->height = client.bottom;
    return true;
}

bool HostWindow::isVisible() const
{
    // The window's own WS_VISIBLE style: IsWindowVisible() also asks every
    // ancestor, so it would end the view when only the host's dialog is hidden.
    const HWND host = toHwnd(m_handle);
    return host && IsWindow(host) && (GetWindowLongPtrW(host, GWL_STYLE) & WS_VISIBLE) != 0;
}

bool HostWindow::followsSize()
{
    return false;
}

void HostWindow::quietenGoneHostErrors()
{
    // Drawing into a window that has gone prints nothing here.
}
