// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include <QtGlobal>
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
#include <QGuiApplication>
#else
#include <QX11Info>
#endif

#include <xcb/xcb.h>

// Qt's own X connection, or null where Qt does not run on X11 (Wayland, the
// offscreen platform) or the connection has broken. Requests sent on it are
// handled by the server in order with Qt's own: after the windows Qt made,
// before what Qt sends later. Qt 5 gives it through X11Extras, Qt 6 through
// the application's native interface.
inline xcb_connection_t *qtX11Connection()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
#else
    if (!QX11Info::isPlatformX11())
        return nullptr;
    xcb_connection_t *connection = QX11Info::connection();
#endif
    return connection && !xcb_connection_has_error(connection) ? connection : nullptr;
}
