// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include "pure/mode.h"

#include <QByteArray>
#include <QList>
#include <QPair>

class QProcessEnvironment;

// What the program sets in its own environment, and on Qt, before the
// application object exists, so that a start under a screen-saver host's
// minimal environment costs nothing it need not, writes nothing and prints
// nothing:
//  - Qt's shader disk cache is off: it would write into ~/.cache.
//  - In the saver and the preview, with no session bus named, none is
//    started: Qt's D-Bus users (accessibility, the platform theme) would have
//    libdbus launch one (dbus-launch, dbus-daemon) that outlives the saver.
//    "disabled:" names no transport, so every connection fails at once.
//  - Where the views draw without OpenGL (DisplayChoice), Qt's X11 platform
//    loads no OpenGL either: its windows would be made ready for it, which
//    for Mesa's software rasteriser costs 150 ms at every start.
// The settings dialog keeps the bus: its About link may need it.
class StartupEnvironment
{
public:
    using Variables = QList<QPair<QByteArray, QByteArray>>;

    // The variables to set, given the environment the program was started
    // in, its mode and whether its views draw without OpenGL.
    static Variables variables(const QProcessEnvironment &environment, Mode mode, bool raster);
    // Sets them, and Qt's attributes, for the mode the command line asks for;
    // before the QApplication is made.
    static void apply(int argc, char *argv[]);
};
