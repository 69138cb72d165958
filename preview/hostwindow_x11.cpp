// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "preview/hostwindow.h"

#include <cstdlib>
#include <xcb/xcb.h>

// Every request that can fail is made checked, or with a reply, so that an X
// error comes back to the caller here instead of into the connection's event
// queue; each error is a plain "no" and is freed unprinted.

namespace {

// X window ids are 32-bit; 0 (None) and anything wider name no window.
xcb_window_t windowId(HostWindow::Handle handle)
{
    return handle > 0xffffffffu ? xcb_window_t(XCB_WINDOW_NONE) : xcb_window_t(handle);
}

// The window's attributes, or null when it does not exist; free() the result.
xcb_get_window_attributes_reply_t *attributes(xcb_connection_t *connection, xcb_window_t window)
{
    if (window == XCB_WINDOW_NONE || xcb_connection_has_error(connection))
        return nullptr;
    xcb_generic_error_t *error = nullptr;
    xcb_get_window_attributes_reply_t *reply = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, window), &error);
    std::free(error);
    return reply;
}

// True when the window is the root of its screen (of any screen); false too
// when it does not exist.
bool isRoot(xcb_connection_t *connection, xcb_window_t window)
{
    xcb_generic_error_t *error = nullptr;
    xcb_query_tree_reply_t *tree
        = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), &error);
    std::free(error);
    const bool root = tree && tree->root == window;
    std::free(tree);
    return root;
}

} // namespace

HostWindow::HostWindow(Handle handle)
    : m_handle(handle)
    , m_connection(xcb_connect(nullptr, nullptr))
{
}

HostWindow::~HostWindow()
{
    // xcb_connect() returns an object even when it fails; it is freed the same way.
    xcb_disconnect(m_connection);
}

bool HostWindow::embed(Handle child) const
{
    const xcb_window_t host = windowId(m_handle);
    const xcb_window_t window = windowId(child);
    // Only an input-output window can hold a drawable child, and a root
    // window is no host: it is always visible, so nothing would end the view.
    xcb_get_window_attributes_reply_t *hostAttributes = attributes(m_connection, host);
    const bool canHold = hostAttributes && hostAttributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT;
    std::free(hostAttributes);
    if (!canHold || isRoot(m_connection, host) || window == XCB_WINDOW_NONE)
        return false;
    // Waiting for the answer also orders this request before every later one
    // of Qt's own connection, the map of the shown widget among them: the
    // window is never mapped on the root first.
    xcb_generic_error_t *error = xcb_request_check(
        m_connection, xcb_reparent_window_checked(m_connection, window, host, 0, 0));
    const bool reparented = !error;
    std::free(error);
    return reparented;
}

bool HostWindow::clientSize(Size *size) const
{
    const xcb_window_t host = windowId(m_handle);
    if (host == XCB_WINDOW_NONE || xcb_connection_has_error(m_connection))
        return false;
    xcb_generic_error_t *error = nullptr;
    xcb_get_geometry_reply_t *geometry
        = xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, host), &error);
    std::free(error);
    if (!geometry)
        return false;
    // The geometry's size excludes the border: it is the inside of the window.
    size->width = geometry->width;
    size->height = geometry->height;
    std::free(geometry);
    return true;
}

bool HostWindow::isVisible() const
{
    // Mapped itself: viewable, or unviewable because an ancestor is unmapped
    // (window managers unmap a minimised frame, or all frames of another
    // workspace).
    xcb_get_window_attributes_reply_t *reply = attributes(m_connection, windowId(m_handle));
    const bool visible = reply && reply->map_state != XCB_MAP_STATE_UNMAPPED;
    std::free(reply);
    return visible;
}
