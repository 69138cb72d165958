// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QtContainerFwd> // QStringList, a class in Qt 5 and an alias in Qt 6
#include <QtGlobal>

class QProcessEnvironment;
class QString;

// What the program sets in its own environment, and on Qt, before the
// application object exists, so that a start under a screen-saver host's
// minimal environment costs nothing it need not, writes nothing and prints
// nothing:
//  - Qt's shader disk cache is off: it would write into ~/.cache.
//  - In the saver and the preview, with no session bus named, none is
//    started: Qt's D-Bus users (accessibility, the platform theme) would have
//    libdbus launch one (dbus-launch, dbus-daemon) that outlives the saver.
//    "disabled:" names no transport, so every connection fails at once.
//  - Mesa's shader cache is off too: in ~/.cache as well.
//  - Qt's warning that XDG_RUNTIME_DIR is unset is not printed: Qt looks in
//    that folder at every start (for a Flatpak's files), and the hosts'
//    minimal environments have none. Nothing of ours uses the folder.
//  - Where the views draw without OpenGL (DisplayChoice), Qt's widgets do
//    not either (Qt::AA_ForceRasterWidgets): their windows would be made
//    ready for it, which on X11 loads Mesa at every start, slow for its
//    software rasteriser, and on Windows fails with an old OpenGL.
// The settings dialog keeps the bus: its About link may need it.
class StartupEnvironment
{
public:
    using Variables = QList<QPair<QByteArray, QByteArray>>;

    // The variables to set, given the environment the program was started
    // in and its argument list (entry 0 the program): the mode is the one
    // the run will take, the X11 hosts' forms and XSCREENSAVER_WINDOW
    // included, as launchFromCommandLine() reads them.
    static Variables variables(const QProcessEnvironment &environment, const QStringList &arguments);
    // Whether a message of Qt's is the unset runtime folder's warning.
    static bool isRuntimeFolderWarning(QtMsgType type, const QString &message);
    // Whether a message of Qt's is its fatal one when no platform plugin
    // could start, that is, no display could be opened: Qt would abort, and
    // hosts would log a crash. The program prints one line and ends with
    // exit code 1 instead, without the lines Qt printed before it, which are
    // held back until Qt's platform is up.
    static bool isPlatformFailure(QtMsgType type, const QString &message);
    // That one line, without its "vorluna: ", from what Qt said before its
    // fatal message: for each platform Qt tried, the display it could not
    // open (DISPLAY, or WAYLAND_DISPLAY and its default), or that Qt has no
    // such platform at all.
    static QByteArray platformFailureLine(const QStringList &earlier, const QProcessEnvironment &environment);
    // Whether a message of Qt's says it could not start a thread. Qt goes on
    // without it, and without its X event reader no key would ever arrive:
    // while Qt starts, the program says so in one line and ends with exit
    // code 1 instead.
    static bool isThreadFailure(QtMsgType type, const QString &message);
    // Sets them, and Qt's attributes, for the command line (arguments as
    // argv gives them); before the QApplication is made. On Windows the
    // arguments are read once Qt is up and none are given: only Mesa's
    // variable is set there, for a Mesa installed as Windows' OpenGL. Under
    // Wine, Mesa reads the environment Wine started with, not this one.
    static void apply(const QStringList &arguments);
};
