// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "render/serverfence.h"

#include <QX11Info>

#include <cstdlib>
#include <xcb/xcb.h>
#include <xcb/xcbext.h> // xcb_poll_for_reply

namespace {

// Qt's own connection: the server handles each connection's requests in
// order, so an answer there comes after every frame Qt sent before it.
xcb_connection_t *qtConnection()
{
    if (!QX11Info::isPlatformX11())
        return nullptr;
    xcb_connection_t *connection = QX11Info::connection();
    return connection && !xcb_connection_has_error(connection) ? connection : nullptr;
}

} // namespace

ServerFence::ServerFence() = default;

ServerFence::~ServerFence()
{
    release();
}

void ServerFence::mark()
{
    release();
    xcb_connection_t *connection = qtConnection();
    if (!connection)
        return;
    // The cheapest request with an answer.
    m_sequence = xcb_get_input_focus(connection).sequence;
    m_pending = true;
    xcb_flush(connection);
}

bool ServerFence::hasPassed()
{
    if (!m_pending)
        return true;
    xcb_connection_t *connection = qtConnection();
    void *reply = nullptr;
    xcb_generic_error_t *error = nullptr;
    // A broken connection counts as passed: there is nothing left to wait for.
    if (connection && !xcb_poll_for_reply(connection, m_sequence, &reply, &error))
        return false;
    std::free(reply);
    std::free(error);
    m_pending = false;
    return true;
}

void ServerFence::release()
{
    // An answer never collected would stay queued in xcb.
    if (m_pending) {
        if (xcb_connection_t *connection = qtConnection())
            xcb_discard_reply(connection, m_sequence);
        m_pending = false;
    }
}
