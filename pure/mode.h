// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include <QString>
#include <QtContainerFwd> // QStringList, a class in Qt 5 and an alias in Qt 6
#include <QtGlobal>

// The screen-saver host's command line: "/s" runs the saver, "/p HANDLE" the
// preview, anything else (including "/c" and no argument) the settings dialog.
enum class Mode { Saver, Preview, Settings };

// Chooses the mode from the application's argument list (entry 0 is the
// program). Only the second character of the first argument counts.
Mode modeFromArguments(const QStringList &arguments);

// What a run is asked to do: the mode and, for the preview, the host
// window's id as given (QtPreview reads it; empty when none was given).
struct Launch
{
    Mode mode = Mode::Settings;
    QString host;
};

// The rules of one platform's screen-saver hosts. Every build has both, so
// that both are tested everywhere; nativeHostRules() is the one place that
// says which is in force.
enum class HostRules { Windows, X11 };
HostRules nativeHostRules();

// The whole start-up choice. Windows: the rule above alone, with the handle
// in the argument after "/p"; the environment is not read. X11: the forms of
// the X screen-saver hosts (XScreenSaver, xsecurelock, MATE) come first:
//   -window-id ID, --window-id ID, --window-id=ID   preview into window ID
//   XSCREENSAVER_WINDOW=ID (xscreensaverWindow)      preview into window ID
//   -root, --root                                     saver, full screen
//   -fps, --fps                                       accepted, no effect
// in that order of precedence; an empty xscreensaverWindow counts as unset.
// Whatever else is on the line then goes through the rule above.
Launch launchFromCommandLine(HostRules rules, const QStringList &arguments, const QString &xscreensaverWindow);
Launch launchFromCommandLine(const QStringList &arguments, const QString &xscreensaverWindow);

// The window handle that host text names: 0 unless it is a whole number that
// fits in 32 bits, in decimal (Windows), or on X11 in decimal or in
// hexadecimal after "0x".
quint32 hostHandleFromText(HostRules rules, const QString &host);
quint32 hostHandleFromText(const QString &host);
