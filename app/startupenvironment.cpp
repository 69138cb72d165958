// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "app/startupenvironment.h"

#include "pure/mode.h"
#include "render/displaychoice.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

StartupEnvironment::Variables StartupEnvironment::variables(const QProcessEnvironment &environment,
                                                           const QStringList &arguments)
{
    const Mode mode
        = launchFromCommandLine(arguments, environment.value(QStringLiteral("XSCREENSAVER_WINDOW"))).mode;
    Variables variables;
    const auto unset = [&environment](const char *name) {
        return environment.value(QLatin1String(name)).isEmpty();
    };
    if (unset("MESA_SHADER_CACHE_DISABLE"))
        variables.append(qMakePair(QByteArray("MESA_SHADER_CACHE_DISABLE"), QByteArray("true")));
    if (mode != Mode::Settings && unset("DBUS_SESSION_BUS_ADDRESS"))
        variables.append(qMakePair(QByteArray("DBUS_SESSION_BUS_ADDRESS"), QByteArray("disabled:")));
    return variables;
}

namespace {

QtMessageHandler previousHandler = nullptr;

void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (StartupEnvironment::isPlatformFailure(type, message)) {
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        std::fprintf(stderr, "vorluna: cannot open a display for Qt's platform \"%s\"\n",
                     platform.isEmpty() ? "xcb" : platform.constData());
        std::fflush(nullptr);
        std::_Exit(1);
    }
    if (!StartupEnvironment::isRuntimeFolderWarning(type, message))
        previousHandler(type, context, message);
}

} // namespace

bool StartupEnvironment::isRuntimeFolderWarning(QtMsgType type, const QString &message)
{
    return type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"));
}

bool StartupEnvironment::isPlatformFailure(QtMsgType type, const QString &message)
{
    return type == QtFatalMsg
        && message.startsWith(QLatin1String("This application failed to start because no Qt platform plugin"));
}

void StartupEnvironment::apply(const QStringList &arguments)
{
    if (!previousHandler)
        previousHandler = qInstallMessageHandler(messageHandler);
    QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
    // Set before the display choice, whose probe may load the OpenGL driver.
    for (const auto &variable : variables(QProcessEnvironment::systemEnvironment(), arguments))
        qputenv(variable.first.constData(), variable.second);
    if (DisplayChoice::rasterBeforeStart())
        QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);
}
