// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
// Qt's X11 plugin tells the window manager the state of every window it makes
// as if the window were already shown: QXcbWindow::create() applies the
// window's flags, which sends two _NET_WM_STATE client messages to the root
// window (above or not, below or not) before the window is ever mapped.
// Nothing acts on them, since a window manager reads the state of an unmapped
// window from its _NET_WM_STATE property, which Qt sets as it maps the window.
// But screen-saver hosts listen on the root, and xsecurelock logs each as
// "unexpected" whenever it locks.
//
// So the executable defines xcb_send_event itself, and exports it (see
// CMakeLists.txt): the dynamic linker then binds Qt's calls to this one,
// which drops exactly those messages, _NET_WM_STATE sent to a root window
// about a window that is not mapped, and hands every other event to libxcb's.
// Linked into the executable alone: the tests exercise Qt as it is.
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <xcb/xcb.h>

namespace {

using SendEvent = xcb_void_cookie_t (*)(xcb_connection_t *, uint8_t, xcb_window_t, uint32_t, const char *);

SendEvent libxcbSendEvent()
{
    static const SendEvent next = reinterpret_cast<SendEvent>(dlsym(RTLD_NEXT, "xcb_send_event"));
    return next;
}

bool isRoot(xcb_connection_t *connection, xcb_window_t window)
{
    for (xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection)); screens.rem;
         xcb_screen_next(&screens)) {
        if (screens.data->root == window)
            return true;
    }
    return false;
}

bool isNetWmState(xcb_connection_t *connection, xcb_atom_t atom)
{
    // Qt uses one connection; the atom is looked up once for it.
    static xcb_connection_t *known = nullptr;
    static xcb_atom_t netWmState = XCB_ATOM_NONE;
    if (connection != known) {
        const char name[] = "_NET_WM_STATE";
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, uint16_t(std::strlen(name)), name), nullptr);
        netWmState = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        known = connection;
    }
    return atom != XCB_ATOM_NONE && atom == netWmState;
}

// Not mapped, or gone: the message could change nothing.
bool isUnmapped(xcb_connection_t *connection, xcb_window_t window)
{
    xcb_generic_error_t *error = nullptr;
    xcb_get_window_attributes_reply_t *reply = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, window), &error);
    std::free(error);
    const bool unmapped = !reply || reply->map_state == XCB_MAP_STATE_UNMAPPED;
    std::free(reply);
    return unmapped;
}

} // namespace

xcb_void_cookie_t xcb_send_event(xcb_connection_t *connection, uint8_t propagate, xcb_window_t destination,
                                 uint32_t eventMask, const char *event)
{
    xcb_client_message_event_t message;
    std::memcpy(&message, event, sizeof message);
    if ((message.response_type & 0x7f) == XCB_CLIENT_MESSAGE && isRoot(connection, destination)
        && isNetWmState(connection, message.type) && isUnmapped(connection, message.window)) {
        // Qt never checks what it sends: no request, no cookie to wait for.
        return xcb_void_cookie_t{0};
    }
    return libxcbSendEvent()(connection, propagate, destination, eventMask, event);
}
