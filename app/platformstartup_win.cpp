// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "app/platformstartup.h"

#include "app/startupenvironment.h"
#include "render/nativewindow.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

std::optional<int> PlatformStartup::beforeApplication(int argc, char *argv[])
{
    Q_UNUSED(argc)
    Q_UNUSED(argv)
    // The arguments are read once Qt is up, from the wide command line.
    StartupEnvironment::apply(QStringList());
    return std::nullopt;
}

Launch PlatformStartup::launch()
{
    // The Windows host names its windows on the command line alone.
    return launchFromCommandLine(QCoreApplication::arguments(), QString());
}

std::optional<int> PlatformStartup::windowsShown(const QList<QWidget *> &windows)
{
    for (QWidget *window : windows) {
        if (!NativeWindow::isMade(window)) {
            std::fputs("vorluna: cannot make a window\n", stderr);
            return 1;
        }
    }
    return std::nullopt;
}

int PlatformStartup::endAtOnce(int code)
{
    // main deletes the windows after the loop: a Windows process ends with
    // none of the X server's waits that the end at once spares on X11.
    return code;
}
