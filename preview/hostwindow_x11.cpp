// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "preview/hostwindow.h"

#include "render/x11connection.h"

#include <QLoggingCategory>
#include <QString>

#include <cstdlib>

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
    if (!connection || window == XCB_WINDOW_NONE)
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
{
}

HostWindow::~HostWindow() = default;

bool HostWindow::embed(Handle child) const
{
    xcb_connection_t *connection = qtX11Connection();
    const xcb_window_t host = windowId(m_handle);
    const xcb_window_t window = windowId(child);
    // Only an input-output window can hold a drawable child, and a root
    // window is no host: it is always visible, so nothing would end the view.
    xcb_get_window_attributes_reply_t *hostAttributes = attributes(connection, host);
    const bool canHold = hostAttributes && hostAttributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT;
    std::free(hostAttributes);
    if (!canHold || isRoot(connection, host) || window == XCB_WINDOW_NONE)
        return false;
    // On Qt's connection the reparenting comes before every later request of
    // Qt's, the map of the shown widget among them: the window is never
    // mapped on the root first. The answer tells whether it was done.
    xcb_generic_error_t *error
        = xcb_request_check(connection, xcb_reparent_window_checked(connection, window, host, 0, 0));
    const bool reparented = !error;
    std::free(error);
    return reparented;
}

bool HostWindow::clientSize(Size *size) const
{
    xcb_connection_t *connection = qtX11Connection();
    const xcb_window_t host = windowId(m_handle);
    if (!connection || host == XCB_WINDOW_NONE)
        return false;
    xcb_generic_error_t *error = nullptr;
    xcb_get_geometry_reply_t *geometry
        = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, host), &error);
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
    xcb_get_window_attributes_reply_t *reply = attributes(qtX11Connection(), windowId(m_handle));
    const bool visible = reply && reply->map_state != XCB_MAP_STATE_UNMAPPED;
    std::free(reply);
    return visible;
}

bool HostWindow::followsSize()
{
    return true;
}

void HostWindow::quietenGoneHostErrors()
{
    // Qt reports them on its X connection, as warnings of its own category;
    // the watch ends the program at its next tick.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.xcb.warning=false"));
}
