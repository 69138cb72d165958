// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
// vorluna-startprobe: times a screen-saver program from outside, on the X
// display in $DISPLAY, for tools/measure-startup.sh and tools/measure-cpu.sh.
//
//   vorluna-startprobe [--key-after-picture MS] [--term-after-picture MS]
//                      [--term-after-complete MS] [--term-after-exec MS]
//                      [--rows N] [--timeout SECONDS] -- PROGRAM [ARGS...]
//   vorluna-startprobe --count-screens SECONDS
//
// --count-screens starts nothing: it adds up the area of every drawing on the
// screen (DAMAGE's raw rectangles, clipped to the screen) for SECONDS and
// prints "screens=F", that area over the screen's: the frames shown, for a
// program that draws its whole full-screen window each frame, whatever it
// draws with (OpenGL's swaps and QPainter's flushes alike).
//
// Starts PROGRAM and prints one line, every time in milliseconds since the
// exec, "-" for what did not happen:
//   map=T damage=T picture=T action=T exit=T latency=T status=S clock=C complete=T
// map: the first window mapped on the root (SubstructureNotify);
// damage: the first drawing anywhere on the screen (DAMAGE on the root);
// picture: the first time the screen shows a pixel that is not black, seen
//   in N rows spread over the root (9), read after each drawing (DAMAGE
//   events, so nothing is read while nothing is drawn) and every 20 ms;
// complete: the first time both the top and the bottom row of the screen
//   show a pixel that is not black, read the same way: a full-screen picture
//   drawn in parts from top to bottom is then whole. A program whose picture
//   leaves either row black (a hack on a black background) never gets there;
// action: when the key press (XTEST) or SIGTERM was sent, --term-after-complete
//   counting from the complete picture; without an action the program gets
//   SIGTERM once the picture is seen (or at the timeout);
// exit: when the process ended and was reaped (pidfd), latency = exit - action;
// status: its exit code, or "sig:N" when a signal ended it;
// clock: CLOCK_MONOTONIC at the exec, in ms, to line up the program's own
//   timestamps with these.
// Exits 0 when the program ended; 1 when it had to be killed (SIGKILL after
// the timeout, 10 s by default), 2 on a usage or display error.

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

double now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

int usage()
{
    std::fputs("usage: vorluna-startprobe [--key-after-picture MS] [--term-after-picture MS]\n"
               "       [--term-after-complete MS] [--term-after-exec MS] [--rows N] [--timeout SECONDS]\n"
               "       -- PROGRAM [ARGS...]\n"
               "       vorluna-startprobe --count-screens SECONDS\n",
               stderr);
    return 2;
}

// --count-screens: the drawn area over SECONDS, in screens.
int countScreens(xcb_connection_t *connection, const xcb_screen_t *screen, double seconds)
{
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(connection, &xcb_damage_id);
    if (!extension || !extension->present) {
        std::fputs("vorluna-startprobe: the X server has no DAMAGE extension\n", stderr);
        return 2;
    }
    std::free(xcb_damage_query_version_reply(connection, xcb_damage_query_version(connection, 1, 1), nullptr));
    xcb_damage_create(connection, xcb_generate_id(connection), screen->root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    xcb_flush(connection);
    const double width = screen->width_in_pixels, height = screen->height_in_pixels;
    const double end = now() + seconds * 1e3;
    double area = 0;
    for (double left = seconds * 1e3; left > 0; left = end - now()) {
        pollfd fd = {xcb_get_file_descriptor(connection), POLLIN, 0};
        poll(&fd, 1, int(left + 0.999));
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7f) == extension->first_event + XCB_DAMAGE_NOTIFY) {
                const auto *damage = reinterpret_cast<const xcb_damage_notify_event_t *>(event);
                const double x0 = std::max(0.0, double(damage->area.x));
                const double y0 = std::max(0.0, double(damage->area.y));
                const double x1 = std::min(width, double(damage->area.x) + damage->area.width);
                const double y1 = std::min(height, double(damage->area.y) + damage->area.height);
                if (x1 > x0 && y1 > y0)
                    area += (x1 - x0) * (y1 - y0);
            }
            std::free(event);
        }
        if (xcb_connection_has_error(connection)) {
            std::fputs("vorluna-startprobe: the display connection broke\n", stderr);
            return 2;
        }
    }
    std::printf("screens=%.2f\n", area / (width * height));
    return 0;
}

bool number(const char *text, double *value)
{
    char *end = nullptr;
    *value = std::strtod(text, &end);
    return end != text && *end == '\0' && *value >= 0;
}

std::string field(double t)
{
    if (t < 0)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", t);
    return text;
}

// The keycode that gives the space bar's keysym, or 65, the usual one.
xcb_keycode_t spaceKeycode(xcb_connection_t *connection)
{
    const xcb_setup_t *setup = xcb_get_setup(connection);
    const int first = setup->min_keycode;
    const int count = setup->max_keycode - first + 1;
    xcb_get_keyboard_mapping_reply_t *reply = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), nullptr);
    xcb_keycode_t code = 65;
    if (reply) {
        const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(reply);
        const int per = reply->keysyms_per_keycode;
        for (int k = 0; k < count && per > 0; ++k) {
            if (syms[k * per] == 0x20) {
                code = xcb_keycode_t(first + k);
                break;
            }
        }
        std::free(reply);
    }
    return code;
}

} // namespace

int main(int argc, char *argv[])
{
    double keyAfterPicture = -1, termAfterPicture = -1, termAfterComplete = -1, termAfterExec = -1, timeout = 10,
           rows = 9;
    double countSeconds = -1;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (i + 1 >= argc)
            return usage();
        double *target = arg == "--key-after-picture"    ? &keyAfterPicture
                         : arg == "--term-after-picture" ? &termAfterPicture
                         : arg == "--term-after-complete" ? &termAfterComplete
                         : arg == "--term-after-exec"    ? &termAfterExec
                         : arg == "--rows"               ? &rows
                         : arg == "--timeout"            ? &timeout
                         : arg == "--count-screens"      ? &countSeconds
                                                         : nullptr;
        if (!target || !number(argv[++i], target))
            return usage();
    }
    if ((i >= argc && countSeconds < 0) || rows < 1)
        return usage();

    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fputs("vorluna-startprobe: cannot open the display\n", stderr);
        return 2;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int s = 0; s < screenNumber; ++s)
        xcb_screen_next(&screens);
    const xcb_screen_t *screen = screens.data;
    const xcb_window_t root = screen->root;
    const int width = screen->width_in_pixels;
    const int height = screen->height_in_pixels;
    if (countSeconds >= 0) {
        const int code = countScreens(connection, screen, countSeconds);
        xcb_disconnect(connection);
        return code;
    }

    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_query_extension_reply_t *damageExtension = xcb_get_extension_data(connection, &xcb_damage_id);
    const bool haveDamage = damageExtension && damageExtension->present;
    // One event when the screen is first drawn on after the damage was last
    // subtracted: nothing to read while nothing changes.
    const xcb_damage_damage_t damageId = xcb_generate_id(connection);
    if (haveDamage) {
        std::free(xcb_damage_query_version_reply(connection, xcb_damage_query_version(connection, 1, 1), nullptr));
        xcb_damage_create(connection, damageId, root, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    }
    // A hack drawing on the root leaves its last picture there: the root is
    // made black again, and must read black, before the program starts.
    const uint32_t black = screen->black_pixel;
    xcb_change_window_attributes(connection, root, XCB_CW_BACK_PIXEL, &black);
    xcb_clear_area(connection, 0, root, 0, 0, 0, 0);
    const xcb_keycode_t space = spaceKeycode(connection);
    // Every request above carried out before the program starts.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

    // Pixels are read in rows spread evenly over the screen, each one request;
    // all are sent before the first reply is awaited.
    // Counts the rows that show a pixel that is not black.
    auto litRows = [&](const std::vector<int> &ys) {
        std::vector<xcb_get_image_cookie_t> cookies;
        for (const int y : ys)
            cookies.push_back(xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, 0, int16_t(y),
                                            uint16_t(width), 1, 0x00ffffff));
        int lit = 0;
        for (xcb_get_image_cookie_t cookie : cookies) {
            xcb_get_image_reply_t *reply = xcb_get_image_reply(connection, cookie, nullptr);
            if (!reply)
                continue;
            const uint8_t *data = xcb_get_image_data(reply);
            const int length = xcb_get_image_data_length(reply);
            lit += std::any_of(data, data + length, [](uint8_t b) { return b != 0; }) ? 1 : 0;
            std::free(reply);
        }
        return lit;
    };
    std::vector<int> spread;
    for (int r = 0, count = std::min(int(rows), height); r < count; ++r)
        spread.push_back(int((r + 0.5) * height / count));
    const std::vector<int> edges = {0, height - 1};
    auto pictureShown = [&]() { return litRows(spread) > 0; };
    auto completeShown = [&]() { return litRows(edges) == int(edges.size()); };

    if (pictureShown()) {
        std::fputs("vorluna-startprobe: the screen is not black before the start (another client draws on it)\n",
                   stderr);
        return 2;
    }
    if (haveDamage)
        xcb_damage_subtract(connection, damageId, XCB_NONE, XCB_NONE);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    // Events so far (the clearing's damage among them) are not the program's.
    while (xcb_generic_event_t *event = xcb_poll_for_event(connection))
        std::free(event);

    const double start = now();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("vorluna-startprobe: fork");
        return 2;
    }
    if (pid == 0) {
        close(xcb_get_file_descriptor(connection));
        execvp(argv[i], argv + i);
        std::fprintf(stderr, "vorluna-startprobe: cannot run %s: %s\n", argv[i], std::strerror(errno));
        _exit(127);
    }
    const int pidfd = int(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0) {
        std::perror("vorluna-startprobe: pidfd_open");
        kill(pid, SIGKILL);
        return 2;
    }

    double map = -1, damage = -1, picture = -1, complete = -1, action = -1, exitTime = -1;
    bool killed = false;
    int status = 0;
    double nextLook = 0;
    // Reads the screen for the picture, then for the complete one.
    auto look = [&]() {
        if (picture < 0 && pictureShown())
            picture = now() - start;
        if (picture >= 0 && completeShown())
            complete = now() - start;
    };
    const double poll_ms = 20;
    while (exitTime < 0) {
        const double t = now() - start;
        // What is due now.
        if (action < 0) {
            const bool pictureDue = picture >= 0;
            if (termAfterExec >= 0 && t >= termAfterExec) {
                kill(pid, SIGTERM);
                action = now() - start;
            } else if (complete >= 0 && termAfterComplete >= 0 && t >= complete + termAfterComplete) {
                kill(pid, SIGTERM);
                action = now() - start;
            } else if (pictureDue && keyAfterPicture >= 0 && t >= picture + keyAfterPicture) {
                xcb_test_fake_input(connection, XCB_KEY_PRESS, space, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
                xcb_test_fake_input(connection, XCB_KEY_RELEASE, space, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
                xcb_flush(connection);
                action = now() - start;
            } else if (pictureDue && (termAfterPicture >= 0 ? t >= picture + termAfterPicture
                                                            : keyAfterPicture < 0 && termAfterExec < 0 &&
                                                                  termAfterComplete < 0)) {
                kill(pid, SIGTERM);
                action = now() - start;
            }
        }
        if (t > timeout * 1e3 && !killed) {
            kill(pid, SIGKILL);
            killed = true;
        }
        if (complete < 0 && t >= nextLook) {
            look();
            nextLook = t + poll_ms;
        }
        // Sleep until an event, the end of the program or the next deadline.
        double wake = complete < 0 ? nextLook : timeout * 1e3;
        if (action < 0 && termAfterExec >= 0)
            wake = std::min(wake, termAfterExec);
        if (action < 0 && picture >= 0 && keyAfterPicture >= 0)
            wake = std::min(wake, picture + keyAfterPicture);
        if (action < 0 && picture >= 0 && termAfterPicture >= 0)
            wake = std::min(wake, picture + termAfterPicture);
        if (action < 0 && complete >= 0 && termAfterComplete >= 0)
            wake = std::min(wake, complete + termAfterComplete);
        if (!killed)
            wake = std::min(wake, timeout * 1e3 + 1);
        pollfd fds[2] = {{pidfd, POLLIN, 0}, {xcb_get_file_descriptor(connection), POLLIN, 0}};
        const double wait = wake - (now() - start);
        xcb_generic_event_t *event = xcb_poll_for_event(connection);
        if (!event)
            poll(fds, 2, wait > 0 ? int(wait + 0.999) : 0);
        if (fds[0].revents & POLLIN) {
            siginfo_t info{};
            waitid(P_PIDFD, unsigned(pidfd), &info, WEXITED);
            exitTime = now() - start;
            status = info.si_code == CLD_EXITED ? info.si_status : -info.si_status;
        }
        if (xcb_connection_has_error(connection)) {
            std::fputs("vorluna-startprobe: the display connection broke\n", stderr);
            kill(pid, SIGKILL);
            return 2;
        }
        bool drawn = false;
        for (; event || (event = xcb_poll_for_event(connection)); event = nullptr) {
            const double when = now() - start;
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_MAP_NOTIFY && map < 0)
                map = when;
            if (haveDamage && type == damageExtension->first_event + XCB_DAMAGE_NOTIFY) {
                if (damage < 0)
                    damage = when;
                drawn = true;
            }
            std::free(event);
        }
        if (drawn)
            xcb_damage_subtract(connection, damageId, XCB_NONE, XCB_NONE);
        if (drawn && complete < 0)
            look();
    }
    const std::string statusText = status >= 0 ? std::to_string(status) : "sig:" + std::to_string(-status);
    std::printf("map=%s damage=%s picture=%s action=%s exit=%s latency=%s status=%s clock=%.3f complete=%s\n",
                field(map).c_str(), field(damage).c_str(), field(picture).c_str(), field(action).c_str(),
                field(exitTime).c_str(), field(action >= 0 ? exitTime - action : -1).c_str(),
                killed ? "killed" : statusText.c_str(), start, field(complete).c_str());
    xcb_disconnect(connection);
    return killed ? 1 : 0;
}
