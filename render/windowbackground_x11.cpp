// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "render/windowbackground.h"

#include <cstdlib>
#include <xcb/xcb.h>

bool WindowBackground::makeBlack(quintptr window)
{
    // A connection of our own: Qt 5's is not public without the X11 extras.
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    bool done = false;
    if (!xcb_connection_has_error(connection) && window != 0 && window <= 0xffffffffu) {
        const uint32_t black = 0; // the black pixel of every TrueColor visual
        xcb_generic_error_t *error = xcb_request_check(
            connection, xcb_change_window_attributes_checked(connection, xcb_window_t(window), XCB_CW_BACK_PIXEL, &black));
        done = !error;
        std::free(error);
    }
    xcb_disconnect(connection);
    return done;
}
