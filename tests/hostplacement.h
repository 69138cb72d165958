// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

// The command line shared by the stand-in host programs, tests/x11/previewhost
// and tests/win/previewhost: WIDTH HEIGHT [X Y]. Plain C++, no Qt, so that the
// Windows one builds with MinGW alone.

#include <cstdio>
#include <cstdlib>

struct HostPlacement
{
    int width = 0;
    int height = 0;
    int x = 40;
    int y = 30;
};

inline bool parseHostInt(const char *text, int low, int high, int *value)
{
    char *end = nullptr;
    const long number = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || number < low || number > high)
        return false;
    *value = int(number);
    return true;
}

// False, after a usage line on stderr naming 'program', when the arguments
// are not a size of 1..32767 pixels and an optional 16-bit position.
inline bool parseHostPlacement(int argc, char *argv[], const char *program, HostPlacement *placement)
{
    const bool ok = (argc == 3 || argc == 5) && parseHostInt(argv[1], 1, 32767, &placement->width)
        && parseHostInt(argv[2], 1, 32767, &placement->height)
        && (argc == 3
            || (parseHostInt(argv[3], -32768, 32767, &placement->x)
                && parseHostInt(argv[4], -32768, 32767, &placement->y)));
    if (!ok)
        std::fprintf(stderr, "usage: %s WIDTH HEIGHT [X Y]\n", program);
    return ok;
}
