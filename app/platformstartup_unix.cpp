// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "app/platformstartup.h"

#include "app/signalactions.h"
#include "app/signalnotifier.h"
#include "app/startupenvironment.h"
#include "app/usage.h"
#include "render/displaychoice.h"
#include "render/nativewindow.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#ifdef __GLIBC__
#include <malloc.h>
#endif

// A sanitizer build checks for leaks at the immediate end too, where the
// exit handlers that would check them do not run.
#if defined(__SANITIZE_ADDRESS__)
#define VORLUNA_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define VORLUNA_LEAK_CHECK 1
#endif
#endif
#ifdef VORLUNA_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

std::optional<int> PlatformStartup::beforeApplication(int argc, char *argv[])
{
    // A host may signal before Qt is up: from here to the process's exit no
    // signal of the hosts takes its default action (an exit code of 143).
    SignalNotifier::catchSignals();
    // Packages and bug reports ask the installed program for its version; it
    // needs no display, so it is answered before Qt connects to one.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("Vorluna %s\n", VORLUNA_VERSION);
        return 0;
    }
    // Before Qt starts, the arguments are argv's own, as Qt reports them later.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (asksForUsage(arguments)) {
        std::fputs(usageText(), stdout);
        return 0;
    }
    // Qt cannot run without its display: it says so in two lines, then
    // aborts, and hosts log a crash. Where Qt will use X11, the server is
    // asked first (the display choice asks it anyway).
    const DisplayChoice::XServer server = DisplayChoice::xServer();
    if (server.used && !server.reached) {
        if (server.display.isEmpty())
            std::fputs("vorluna: cannot open a display: DISPLAY is not set\n", stderr);
        else
            std::fprintf(stderr, "vorluna: cannot open display %s\n", server.display.constData());
        return 1;
    }
    StartupEnvironment::apply(arguments);
#ifdef __GLIBC__
    // glibc gives every thread that allocates an arena of its own, each
    // reserving 64 MiB of address space; Qt's threads (the X event reader,
    // D-Bus) allocate little. Under an address-space limit (ulimit -v) those
    // reservations would take the room of the window's pixels.
    mallopt(M_ARENA_MAX, 1);
#endif
    return std::nullopt;
}

Launch PlatformStartup::launch()
{
    // The dialogs name the product, as on Windows, whatever the executable is
    // called here: "vorluna" installed, "Vorluna.scr" in the build tree.
    QCoreApplication::setApplicationName(QStringLiteral("Vorluna"));
    // Signals that came before now are delivered by the first pass of the
    // event loop. The notifier lives as long as the application.
    const SignalNotifier *notifier = new SignalNotifier(QCoreApplication::instance());
    connectSignalActions(*notifier);
    // The X screen-saver hosts name their window in the environment.
    return launchFromCommandLine(QCoreApplication::arguments(), qEnvironmentVariable("XSCREENSAVER_WINDOW"));
}

std::optional<int> PlatformStartup::windowsShown(const QList<QWidget *> &windows)
{
    for (QWidget *window : windows) {
        if (NativeWindow::isMade(window))
            continue;
        const QByteArray where = QGuiApplication::platformName() == QLatin1String("xcb")
            ? "display " + qgetenv("DISPLAY")
            : "Qt's platform \"" + QGuiApplication::platformName().toLocal8Bit() + '"';
        const QByteArray scale = qgetenv("QT_SCALE_FACTOR");
        std::fprintf(stderr, "vorluna: cannot make a window on %s%s\n", where.constData(),
                     scale.isEmpty() ? "" : (" (QT_SCALE_FACTOR=" + scale + ')').constData());
        // At once: Qt would print the server's errors about the window, a
        // line each, from the event loop or its teardown.
        return endAtOnce(1);
    }
    return std::nullopt;
}

int PlatformStartup::endAtOnce(int code)
{
    // The teardown of the saver and the preview only gives back what the end
    // of the process gives back anyway (the windows, the X connection,
    // memory), and costs what the user waits for: deleting a window waits
    // for the X server to take in the frames sent to it, and the
    // application object sets up fontconfig just to tear it down. The X server destroys the windows
    // as the connection closes.
#ifdef VORLUNA_LEAK_CHECK
    // A signal's deadline would cut the check short.
    SignalNotifier::cancelDeadline();
    // Everything still live is reachable from main's frame: what is reported
    // was lost on the way.
    __lsan_do_leak_check();
#endif
    std::fflush(nullptr);
    std::_Exit(code);
}
