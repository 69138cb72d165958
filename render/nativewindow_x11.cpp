// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "render/nativewindow.h"

#include "render/x11connection.h"

#include <QWidget>
#include <QWindow>

#include <cstdlib>

bool NativeWindow::isMade(QWidget *widget)
{
    const WId id = widget->winId();
    const QWindow *window = widget->windowHandle();
    if (window == nullptr || window->handle() == nullptr)
        return false;
    // Elsewhere (Wayland) the platform window is all there is to ask.
    xcb_connection_t *connection = qtX11Connection();
    if (!connection)
        return true;
    // Asked on Qt's connection, after Qt's request to make it: an error
    // here, unprinted, is the server's "no such window".
    xcb_generic_error_t *error = nullptr;
    xcb_get_window_attributes_reply_t *reply = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, xcb_window_t(id)), &error);
    const bool made = reply != nullptr;
    std::free(reply);
    std::free(error);
    return made;
}
