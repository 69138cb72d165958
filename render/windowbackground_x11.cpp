// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "render/windowbackground.h"

#include "render/x11connection.h"

#include <cstdlib>

bool WindowBackground::makeBlack(quintptr window)
{
    xcb_connection_t *connection = qtX11Connection();
    if (!connection || window == 0 || window > 0xffffffffu)
        return false;
    const uint32_t black = 0; // the black pixel of every TrueColor visual
    xcb_generic_error_t *error = xcb_request_check(
        connection, xcb_change_window_attributes_checked(connection, xcb_window_t(window), XCB_CW_BACK_PIXEL, &black));
    const bool done = !error;
    std::free(error);
    return done;
}
