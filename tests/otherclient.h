// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include <cstdint>
#include <cstdlib>
#include <xcb/xcb.h>

// A connection of the test's own to the X server: windows made on it belong
// to another program as far as the code under test can tell, as a host's do.
class OtherClient
{
public:
    OtherClient()
    {
        int screenNumber = 0;
        m_connection = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(m_connection))
            return;
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int i = 0; i < screenNumber; ++i)
            xcb_screen_next(&screens);
        m_root = screens.data->root;
    }
    ~OtherClient() { xcb_disconnect(m_connection); }
    OtherClient(const OtherClient &) = delete;
    OtherClient &operator=(const OtherClient &) = delete;

    bool isValid() const { return m_root != XCB_WINDOW_NONE; }
    xcb_connection_t *connection() const { return m_connection; }
    xcb_window_t root() const { return m_root; }

    // An unmapped window at (10, 20) of parent.
    xcb_window_t createWindow(xcb_window_t parent, int width, int height, int border = 0,
                              uint16_t windowClass = XCB_WINDOW_CLASS_INPUT_OUTPUT) const
    {
        const xcb_window_t window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, parent, 10, 20, uint16_t(width),
                          uint16_t(height), uint16_t(border), windowClass, XCB_COPY_FROM_PARENT, 0,
                          nullptr);
        sync();
        return window;
    }

    // Every request so far has been carried out by the server.
    void sync() const
    {
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

private:
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
};
