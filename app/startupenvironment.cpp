// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "app/startupenvironment.h"

#include "render/displaychoice.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QStringList>

StartupEnvironment::Variables StartupEnvironment::variables(const QProcessEnvironment &environment, Mode mode,
                                                           bool raster)
{
    Variables variables;
    const auto unset = [&environment](const char *name) {
        return environment.value(QLatin1String(name)).isEmpty();
    };
    if (mode != Mode::Settings && unset("DBUS_SESSION_BUS_ADDRESS"))
        variables.append(qMakePair(QByteArray("DBUS_SESSION_BUS_ADDRESS"), QByteArray("disabled:")));
    if (raster && unset("QT_XCB_GL_INTEGRATION"))
        variables.append(qMakePair(QByteArray("QT_XCB_GL_INTEGRATION"), QByteArray("none")));
    return variables;
}

void StartupEnvironment::apply(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
#ifdef Q_OS_WIN
    Q_UNUSED(argc)
    Q_UNUSED(argv)
#else
    // Outside Windows, the arguments Qt reports later are argv's own.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const Mode mode = launchFromCommandLine(arguments, qEnvironmentVariable("XSCREENSAVER_WINDOW")).mode;
    const bool raster = DisplayChoice::rasterBeforeStart();
    for (const auto &variable : variables(QProcessEnvironment::systemEnvironment(), mode, raster))
        qputenv(variable.first.constData(), variable.second);
#endif
}
