// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
// vorluna-displaypath: a full-screen window that shows a same-size texture
// ten times a second and computes nothing, the yardstick tools/measure-cpu.sh
// holds the saver against. Runs until it is closed or killed.

#include "tools/qtdisplaypath.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QtDisplayPath view;
    // As the saver: without a window manager, only an explicit geometry
    // makes the window cover the screen.
    view.setGeometry(QGuiApplication::primaryScreen()->geometry());
    view.showFullScreen();
    return app.exec();
}
