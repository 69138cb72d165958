// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "pure/mode.h"
#include "app/screencover.h"
#include "app/startupenvironment.h"
#include "dialogs/qtsettings.h"
#include "preview/qtpreview.h"

#include <QApplication>
#include <QScreen>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#ifndef Q_OS_WIN
#include "app/signalactions.h"
#include "app/signalnotifier.h"
#include "app/usage.h"
#endif

namespace {

// Ends the saver and the preview as soon as their event loop has returned.
// On X11 their teardown only gives back what the end of the process gives
// back anyway (the windows, the X connection, memory), and costs what the
// user waits for: deleting a window waits for the X server to take in the
// frames sent to it (a tenth of a second at 3840x2160 right after the
// start), and the application object sets up fontconfig just to tear it
// down. The X server destroys the windows as the connection closes.
int endAtOnce(int code)
{
#ifdef Q_OS_WIN
    return code;
#else
    std::fflush(nullptr);
    std::_Exit(code);
#endif
}

} // namespace

int main(int argc, char *argv[])
{
#ifndef Q_OS_WIN
    // A host may signal before Qt is up: from here to the process's exit no
    // signal of the hosts takes its default action (an exit code of 143).
    SignalNotifier::catchSignals();
    // Packages and bug reports ask the installed program for its version; it
    // needs no display, so it is answered before Qt connects to one.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("Vorluna %s\n", VORLUNA_VERSION);
        return 0;
    }
    // Before Qt starts: outside Windows the arguments Qt reports later are
    // argv's own.
    QStringList earlyArguments;
    for (int i = 0; i < argc; ++i)
        earlyArguments << QString::fromLocal8Bit(argv[i]);
    if (asksForUsage(earlyArguments)) {
        std::fputs(usageText(), stdout);
        return 0;
    }
    StartupEnvironment::apply(earlyArguments);
#else
    StartupEnvironment::apply(QStringList());
#endif
    QApplication app(argc, argv);
#ifndef Q_OS_WIN
    // Only on Windows does Qt cut the default application name at the first
    // dot; elsewhere the dialogs would name "Vorluna.scr" instead of Vorluna.
    QCoreApplication::setApplicationName(QCoreApplication::applicationName().section(QLatin1Char('.'), 0, 0));
#endif
    const QStringList arguments = QCoreApplication::arguments();
    // The X screen-saver hosts name their window in the environment; the
    // Windows build reads nothing from it.
#ifdef Q_OS_WIN
    const QString hostWindow;
#else
    const QString hostWindow = qEnvironmentVariable("XSCREENSAVER_WINDOW");
    // Signals that came before now are delivered by the first pass of the
    // event loop.
    SignalNotifier signalNotifier;
    connectSignalActions(signalNotifier);
#endif
    const Launch launch = launchFromCommandLine(arguments, hostWindow);

    switch (launch.mode) {
    case Mode::Saver: {
        const ScreenCover cover(QGuiApplication::screens());
        // With no window there is nothing the user could end the saver through.
        if (cover.windows().isEmpty())
            return 1;
        return endAtOnce(app.exec());
    }
    case Mode::Preview: {
        // When the handle is missing the empty text gives the null handle,
        // and the first timer tick ends the program.
        QtPreview *preview = new QtPreview(launch.host);
        preview->show();
        const int code = endAtOnce(app.exec());
        delete preview;
        return code;
    }
    case Mode::Settings: {
        // The dialog is the only window: closing it ends the event loop.
        QtSettings *settings = new QtSettings;
        settings->show();
        const int code = app.exec();
        delete settings;
        return code;
    }
    }
    return 0;
}
