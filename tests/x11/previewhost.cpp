// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
// previewhost: stands in for the screen-saver host's preview pane on X11.
//
//   previewhost WIDTH HEIGHT [X Y]
//
// Shows a plain top-level window whose inside is WIDTH x HEIGHT pixels at
// (X, Y) (default 40, 30), filled with magenta, and prints its X window id in
// decimal. Then it obeys one command a line on stdin, answering each with one
// line once the X server has carried it out:
//   where    -> "X Y WIDTH HEIGHT" of the inside, in root coordinates
//   resize W H -> makes the inside W x H pixels, "resized"
//   inputonly -> makes an input-only window inside it, answers its id in decimal
//   hide     -> unmaps the window, "hidden"
//   show     -> maps it again, "shown"
//   destroy  -> destroys it, "destroyed"
//   quit, or the end of stdin, ends the program.

#include "../hostplacement.h"

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A round trip: every request sent before it has been carried out.
void sync(xcb_connection_t *connection)
{
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

void answer(const std::string &line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    HostPlacement placement;
    if (!parseHostPlacement(argc, argv, "previewhost", &placement))
        return 2;
    const int width = placement.width;
    const int height = placement.height;
    const int x = placement.x;
    const int y = placement.y;

    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fputs("previewhost: cannot open the display\n", stderr);
        xcb_disconnect(connection);
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_screen_t *screen = screens.data;

    const xcb_window_t window = xcb_generate_id(connection);
    // Magenta (in the default 24-bit TrueColor visual): no frame of the
    // animation fills a rectangle with it, so a gap in the preview shows.
    const uint32_t values[] = {0xff00ff};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, int16_t(x), int16_t(y),
                      uint16_t(width), uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL, values);
    const char title[] = "previewhost";
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        sizeof title - 1, title);
    xcb_map_window(connection, window);
    sync(connection);
    answer(std::to_string(window));

    char line[256];
    while (std::fgets(line, sizeof line, stdin)) {
        line[std::strcspn(line, "\r\n")] = '\0';
        const std::string command = line;
        if (command == "where") {
            xcb_translate_coordinates_reply_t *origin = xcb_translate_coordinates_reply(
                connection, xcb_translate_coordinates(connection, window, screen->root, 0, 0), nullptr);
            if (!origin) {
                answer("gone");
                continue;
            }
            xcb_get_geometry_reply_t *geometry
                = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
            answer(std::to_string(origin->dst_x) + ' ' + std::to_string(origin->dst_y) + ' '
                   + std::to_string(geometry ? geometry->width : 0) + ' '
                   + std::to_string(geometry ? geometry->height : 0));
            std::free(geometry);
            std::free(origin);
        } else if (command.rfind("resize ", 0) == 0) {
            int newWidth = 0;
            int newHeight = 0;
            if (std::sscanf(line, "resize %d %d", &newWidth, &newHeight) != 2 || newWidth < 1
                || newHeight < 1 || newWidth > 32767 || newHeight > 32767) {
                answer("bad size: " + command);
                continue;
            }
            const uint32_t size[] = {uint32_t(newWidth), uint32_t(newHeight)};
            xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
            sync(connection);
            answer("resized");
        } else if (command == "inputonly") {
            const xcb_window_t inputOnly = xcb_generate_id(connection);
            xcb_create_window(connection, 0, inputOnly, window, 0, 0, uint16_t(width), uint16_t(height), 0,
                              XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
            xcb_map_window(connection, inputOnly);
            sync(connection);
            answer(std::to_string(inputOnly));
        } else if (command == "hide") {
            xcb_unmap_window(connection, window);
            sync(connection);
            answer("hidden");
        } else if (command == "show") {
            xcb_map_window(connection, window);
            sync(connection);
            answer("shown");
        } else if (command == "destroy") {
            xcb_destroy_window(connection, window);
            sync(connection);
            answer("destroyed");
        } else if (command == "quit") {
            break;
        } else {
            answer("unknown command: " + command);
        }
    }
    xcb_disconnect(connection);
    return 0;
}
