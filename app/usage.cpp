// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "app/usage.h"

#include <QStringList>

// Matches whole arguments, case included, and stops at the first hit: "/s -h" gives true, while
// "-H" or "--help=all" does not count. An empty list, or one with the program alone, never enters
// the loop and gives false.
bool asksForUsage(const QStringList &arguments)
{
    // Entry 0 is the program; a handle or window id never reads as these.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--help") || argument == QLatin1String("-help")
            || argument == QLatin1String("-h"))
            return true;
    }
    return false;
}

// The pointer is to a string literal, which lives as long as the program: callers must neither
// free nor change it.
const char *usageText()
{
    // The adjacent literals join into one string with nothing put between them, so each line needs
    // its own \n.
    return "Usage: vorluna [/s | /p ID | /c]\n"
           "The Mandelbrot set, animated: a screen saver.\n"
           "\n"
           "  /s                  the saver: every screen covered until a key, a click or\n"
           "                      mouse movement\n"
           "  /p ID               the preview, inside window ID (decimal or 0x hexadecimal)\n"
           "  /c, or nothing      the settings dialog\n"
           "  --window-id ID      the preview, inside window ID (XScreenSaver's settings)\n"
           "  --root              the saver; with XSCREENSAVER_WINDOW set, the preview\n"
           "  --fps               accepted and ignored\n"
           "  --version           the version\n"
           "  --help, -h          this text\n"
           "\n"
           "-s, -p and -c do as /s, /p and /c; --window-id, --root and --fps also with\n"
           "one hyphen.\n"
           "XSCREENSAVER_WINDOW=ID in the environment: the preview inside window ID.\n";
}
