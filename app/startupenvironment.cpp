// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "app/startupenvironment.h"

#include "pure/mode.h"
#include "render/displaychoice.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <utility>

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

// Qt's messages from before its platform is up, held back: when no platform
// can start, Qt says so in several lines of its own (the Wayland plugin's
// failed connection, the plugin that would not load) before its fatal one,
// and the program's one line replaces them all. Once the platform is up they
// are printed after all, in order.
struct HeldMessage
{
    QtMsgType type;
    QByteArray file;
    int line;
    QByteArray function;
    QByteArray category;
    QString message;
};
bool holding = false;
QList<HeldMessage> held;
// Until the event loop's first pass: Qt starts its threads on the way.
bool starting = true;

void releaseHeldMessages()
{
    holding = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { starting = false; }, Qt::QueuedConnection);
    const QList<HeldMessage> messages = std::exchange(held, {});
    for (const HeldMessage &message : messages) {
        const auto text = [](const QByteArray &bytes) { return bytes.isNull() ? nullptr : bytes.constData(); };
        const QMessageLogContext context(text(message.file), message.line, text(message.function),
                                         text(message.category));
        previousHandler(message.type, context, message.message);
    }
}

void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (StartupEnvironment::isPlatformFailure(type, message)) {
        QStringList earlier;
        for (const HeldMessage &before : held)
            earlier.append(before.message);
        const QByteArray line
            = StartupEnvironment::platformFailureLine(earlier, QProcessEnvironment::systemEnvironment());
        std::fprintf(stderr, "vorluna: %s\n", line.constData());
        std::fflush(nullptr);
        std::_Exit(1);
    }
    if (starting && StartupEnvironment::isThreadFailure(type, message)) {
        // The system's reason follows Qt's words, in brackets.
        const QString reason = message.mid(message.indexOf(QLatin1Char('(')));
        std::fprintf(stderr, "vorluna: cannot start Qt's threads %s\n", qPrintable(reason));
        std::fflush(nullptr);
        std::_Exit(1);
    }
    if (StartupEnvironment::isRuntimeFolderWarning(type, message))
        return;
    if (holding && type != QtFatalMsg) {
        held.append({type, context.file, context.line, context.function, context.category, message});
        return;
    }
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

QByteArray StartupEnvironment::platformFailureLine(const QStringList &earlier,
                                                   const QProcessEnvironment &environment)
{
    // Qt's words for a plugin it has not, and for one that could not connect.
    static const QRegularExpression plugin(
        QStringLiteral("^Could not (find|load) the Qt platform plugin \"([^\"]*)\""));
    QByteArrayList parts;
    for (const QString &message : earlier) {
        const QRegularExpressionMatch match = plugin.match(message);
        if (!match.hasMatch())
            continue;
        const QByteArray name = match.captured(2).toLocal8Bit();
        QByteArray part;
        if (match.captured(1) == QLatin1String("find")) {
            part = "Qt has no platform \"" + name + '"';
        } else if (name == "xcb") {
            const QByteArray display = environment.value(QStringLiteral("DISPLAY")).toLocal8Bit();
            part = display.isEmpty() ? QByteArray("cannot open a display: DISPLAY is not set")
                                     : "cannot open display " + display;
        } else if (name.startsWith("wayland")) {
            // libwayland's own default, in XDG_RUNTIME_DIR.
            const QString socket = environment.value(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-0"));
            part = "cannot open Wayland display " + socket.toLocal8Bit();
        } else {
            part = "cannot open a display for Qt's platform \"" + name + '"';
        }
        // Qt tries its Wayland plugins one after another.
        if (!parts.contains(part))
            parts.append(part);
    }
    if (parts.isEmpty()) {
        const QString platform = environment.value(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        parts.append("cannot open a display for Qt's platform \"" + platform.toLocal8Bit() + '"');
    }
    return parts.join("; ");
}

bool StartupEnvironment::isThreadFailure(QtMsgType type, const QString &message)
{
    // qErrnoWarning() says it as a critical message.
    return (type == QtCriticalMsg || type == QtWarningMsg)
        && message.startsWith(QLatin1String("QThread::start: Thread creation error"));
}

void StartupEnvironment::apply(const QStringList &arguments)
{
    if (!previousHandler) {
        previousHandler = qInstallMessageHandler(messageHandler);
        holding = true;
        // Run once the application object has made its platform.
        qAddPreRoutine(releaseHeldMessages);
    }
    QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
    // Set before the display choice, whose probe may load the OpenGL driver.
    for (const auto &variable : variables(QProcessEnvironment::systemEnvironment(), arguments))
        qputenv(variable.first.constData(), variable.second);
    if (DisplayChoice::rasterBeforeStart())
        QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);
}
