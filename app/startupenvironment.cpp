// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "app/startupenvironment.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QStringList>

StartupEnvironment::Variables StartupEnvironment::variables(const QProcessEnvironment &environment, Mode mode)
{
    Variables variables;
    const auto unset = [&environment](const char *name) {
        return environment.value(QLatin1String(name)).isEmpty();
    };
    if (mode != Mode::Settings && unset("DBUS_SESSION_BUS_ADDRESS"))
        variables.append(qMakePair(QByteArray("DBUS_SESSION_BUS_ADDRESS"), QByteArray("disabled:")));
    if (unset("XDG_RUNTIME_DIR") && unset("QT_QPA_PLATFORM") && unset("WAYLAND_DISPLAY") && !unset("DISPLAY"))
        variables.append(qMakePair(QByteArray("QT_QPA_PLATFORM"), QByteArray("xcb")));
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
    for (const auto &variable : variables(QProcessEnvironment::systemEnvironment(), mode))
        qputenv(variable.first.constData(), variable.second);
#endif
}
