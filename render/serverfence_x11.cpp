// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "render/serverfence.h"

#include "render/x11connection.h"

#include <cstdlib>
#include <xcb/xcb.h>
#include <xcb/xcbext.h> // xcb_poll_for_reply

ServerFence::ServerFence() = default;

ServerFence::~ServerFence()
{
    release();
}

void ServerFence::mark()
{
    release();
    xcb_connection_t *connection = qtX11Connection();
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
    xcb_connection_t *connection = qtX11Connection();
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
        if (xcb_connection_t *connection = qtX11Connection())
            xcb_discard_reply(connection, m_sequence);
        m_pending = false;
    }
}
