// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include "pure/mode.h"

#include <QList>

#include <optional>

class QWidget;

// What the start and the end of a run need of the platform, one source a
// platform: on Unix (X11 and Wayland) the hosts' signals, their
// command-line forms and environment, --version and --help without a
// display, a display that cannot be opened and the immediate end; on
// Windows the screen-saver rule alone. main() calls
// them in order and stays free of platform code.
class PlatformStartup
{
public:
    // Before the QApplication is made: catches the hosts' signals, answers
    // what needs no display, checks the display Qt is to open where that can
    // be known, and sets up the environment (StartupEnvironment). The exit
    // code when the run ends here, with its one line printed; nothing when
    // Qt is to start.
    static std::optional<int> beforeApplication(int argc, char *argv[]);
    // Once the QApplication exists: what the run is asked to do, from the
    // command line and, on Unix, the host's environment. On Unix the hosts'
    // signals are delivered from here on, on the application's event loop.
    static Launch launch();
    // Once the mode's windows are shown: the exit code when the platform
    // could not make one of them, with its one line printed (nothing would be
    // on the screen, and no key could end the run); nothing when all are made.
    static std::optional<int> windowsShown(const QList<QWidget *> &windows);
    // Ends the saver or the preview once its event loop has returned, with
    // its exit code; see the platform's source for why.
    static int endAtOnce(int code);
};
