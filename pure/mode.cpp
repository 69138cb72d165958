// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "pure/mode.h"

#include <QStringList>

Mode modeFromArguments(const QStringList &arguments)
{
    if (arguments.size() < 2 || arguments.at(1).size() < 2)
        return Mode::Settings;
    // toLatin1() gives 0 above U+00FF, so no other script can alias 's' or 'p'.
    switch (arguments.at(1).at(1).toLower().toLatin1()) {
    case 's':
        return Mode::Saver;
    case 'p':
        return Mode::Preview;
    default:
        return Mode::Settings;
    }
}

HostRules nativeHostRules()
{
#ifdef Q_OS_WIN
    return HostRules::Windows;
#else
    return HostRules::X11;
#endif
}

namespace {

Launch windowsLaunch(const QStringList &arguments)
{
    Launch launch;
    launch.mode = modeFromArguments(arguments);
    if (launch.mode == Mode::Preview)
        launch.host = arguments.value(2);
    return launch;
}

Launch x11Launch(const QStringList &arguments, const QString &xscreensaverWindow)
{
    // XScreenSaver starts a hack as "vorluna --root" with the window in its
    // environment, and its settings preview as "vorluna --root --window-id
    // 0x...": the window always wins over --root. xsecurelock gives only the
    // environment. The hack options are taken out wherever they stand, like
    // the host's own option parser would, and the rest keeps the Windows rule.
    QStringList rest;
    bool root = false;
    bool windowGiven = false;
    QString window;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (i == 0) {
            rest << argument;
        } else if (argument == QLatin1String("-root") || argument == QLatin1String("--root")) {
            root = true;
        } else if (argument == QLatin1String("-fps") || argument == QLatin1String("--fps")) {
            // Frame-rate display: accepted so that a host's stock options never
            // fall through to the Windows rule.
        } else if (argument == QLatin1String("-window-id") || argument == QLatin1String("--window-id")) {
            // A missing id reads as an empty one: a window that does not exist.
            windowGiven = true;
            window = arguments.value(++i);
        } else if (argument.startsWith(QLatin1String("-window-id="))
                   || argument.startsWith(QLatin1String("--window-id="))) {
            windowGiven = true;
            window = argument.section(QLatin1Char('='), 1);
        } else {
            rest << argument;
        }
    }
    if (windowGiven)
        return Launch{Mode::Preview, window};
    if (!xscreensaverWindow.isEmpty())
        return Launch{Mode::Preview, xscreensaverWindow};
    if (root)
        return Launch{Mode::Saver, QString()};
    return windowsLaunch(rest);
}

quint32 windowsHostHandle(const QString &host)
{
    return host.toUInt(nullptr, 10);
}

quint32 x11HostHandle(const QString &host)
{
    // X window ids are 32-bit; xsecurelock writes them in decimal, XScreenSaver
    // in hexadecimal. Only ASCII digits count: no sign, space or second prefix.
    const bool hex = host.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
    const QString digits = hex ? host.mid(2) : host;
    if (digits.isEmpty())
        return 0;
    quint64 value = 0;
    for (const QChar character : digits) {
        const char c = character.toLower().toLatin1();
        const int digit = c >= '0' && c <= '9' ? c - '0' : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0)
            return 0;
        value = value * (hex ? 16 : 10) + quint64(digit);
        if (value > 0xffffffffu)
            return 0;
    }
    return quint32(value);
}

} // namespace

Launch launchFromCommandLine(HostRules rules, const QStringList &arguments, const QString &xscreensaverWindow)
{
    switch (rules) {
    case HostRules::Windows:
        return windowsLaunch(arguments);
    case HostRules::X11:
        return x11Launch(arguments, xscreensaverWindow);
    }
    return Launch();
}

Launch launchFromCommandLine(const QStringList &arguments, const QString &xscreensaverWindow)
{
    return launchFromCommandLine(nativeHostRules(), arguments, xscreensaverWindow);
}

quint32 hostHandleFromText(HostRules rules, const QString &host)
{
    switch (rules) {
    case HostRules::Windows:
        return windowsHostHandle(host);
    case HostRules::X11:
        return x11HostHandle(host);
    }
    return 0;
}

quint32 hostHandleFromText(const QString &host)
{
    return hostHandleFromText(nativeHostRules(), host);
}
