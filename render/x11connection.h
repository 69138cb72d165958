// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include <QX11Info>

#include <xcb/xcb.h>

// Qt's own X connection, or null where Qt does not run on X11 (Wayland, the
// offscreen platform) or the connection has broken. Requests sent on it are
// handled by the server in order with Qt's own: after the windows Qt made,
// before what Qt sends later.
inline xcb_connection_t *qtX11Connection()
{
    if (!QX11Info::isPlatformX11())
        return nullptr;
    xcb_connection_t *connection = QX11Info::connection();
    return connection && !xcb_connection_has_error(connection) ? connection : nullptr;
}
