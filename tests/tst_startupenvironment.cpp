// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "app/startupenvironment.h"

#include <QProcessEnvironment>
#include <QtTest>

// What the program sets in its environment before Qt starts.
class TestStartupEnvironment : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test fills the table from the slot ending in _data, then runs the slot of the same name
    // once per row, so each pair below must keep matching names and column types.
    void variables_data();
    void variables();
    void runtimeFolderWarning_data();
    void runtimeFolderWarning();
    void platformFailure_data();
    void platformFailure();
    void platformFailureLine_data();
    void platformFailureLine();
    void threadFailure_data();
    void threadFailure();
};

// Each row gives a host environment, the arguments after the program's name, and the assignments
// expected back. An empty "set" means the program must add nothing, and a variable the host
// already has is not expected again.
void TestStartupEnvironment::variables_data()
{
    QTest::addColumn<QStringList>("environment"); // NAME=value
    QTest::addColumn<QStringList>("arguments");   // after the program's own
    // Compared as a whole list, so both the order and the number of entries matter: where two
    // variables are expected, Mesa's cache comes before the bus.
    QTest::addColumn<QStringList>("set");

    const QString display = QStringLiteral("DISPLAY=:0");
    const QString runtime = QStringLiteral("XDG_RUNTIME_DIR=/run/user/1000");
    const QString bus = QStringLiteral("DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/1000/bus");
    const QString noBus = QStringLiteral("DBUS_SESSION_BUS_ADDRESS=disabled:");
    const QString noCache = QStringLiteral("MESA_SHADER_CACHE_DISABLE=true");
    const QString cacheSet = QStringLiteral("MESA_SHADER_CACHE_DISABLE=false");
    const QString hostWindow = QStringLiteral("XSCREENSAVER_WINDOW=0x400007");
    // A minimal host environment: no bus, Mesa's cache chosen, so that only
    // the bus's variable depends on the mode.
    const QStringList host{display, cacheSet};
    // The host has a bus and no choice about Mesa's cache, so the cache's variable is the only one
    // expected.
    QTest::newRow("desktop session") << QStringList{display, runtime, bus} << QStringList{"/s"} << QStringList{noCache};
    QTest::newRow("Mesa's cache chosen by the user")
        << QStringList{display, runtime, bus, cacheSet} << QStringList{"/s"} << QStringList{};
    // The variable exists here with nothing after the '='. As the row leaves out cacheSet too, it
    // is the one row that expects both variables.
    QTest::newRow("empty bus counts as none") << QStringList{display, QStringLiteral("DBUS_SESSION_BUS_ADDRESS=")}
                                              << QStringList{"/s"} << QStringList{noCache, noBus};
    // Without a bus, the saver and the preview in every form of the hosts
    // start none; the settings dialog keeps the bus for its About link.
    QTest::newRow("/s") << host << QStringList{"/s"} << QStringList{noBus};
    QTest::newRow("/p ID") << host << QStringList{"/p", "123"} << QStringList{noBus};
    QTest::newRow("--root") << host << QStringList{"--root"} << QStringList{noBus};
    QTest::newRow("-root") << host << QStringList{"-root"} << QStringList{noBus};
    // The option that picks the mode need not come first: --root counts after --fps as well.
    QTest::newRow("--fps --root") << host << QStringList{"--fps", "--root"} << QStringList{noBus};
    // The window's ID comes in hexadecimal here and in decimal in the next row; both are the same
    // number, 0x400007 = 4194311.
    QTest::newRow("--window-id ID") << host << QStringList{"--window-id", "0x400007"} << QStringList{noBus};
    QTest::newRow("-window-id ID") << host << QStringList{"-window-id", "4194311"} << QStringList{noBus};
    QTest::newRow("--window-id=ID") << host << QStringList{"--window-id=0x400007"} << QStringList{noBus};
    QTest::newRow("XSCREENSAVER_WINDOW, no argument")
        << (host + QStringList{hostWindow}) << QStringList{} << QStringList{noBus};
    // The same arguments without the host's window are the "/c" row, which expects nothing, so the
    // difference comes from XSCREENSAVER_WINDOW alone.
    QTest::newRow("XSCREENSAVER_WINDOW over /c")
        << (host + QStringList{hostWindow}) << QStringList{"/c"} << QStringList{noBus};
    // The bus is missing in this row and the next ones too, yet noBus is not expected: the mode
    // decides, not the missing bus alone.
    QTest::newRow("/c") << host << QStringList{"/c"} << QStringList{};
    QTest::newRow("no argument") << host << QStringList{} << QStringList{};
    QTest::newRow("--fps alone") << host << QStringList{"--fps"} << QStringList{};
    QTest::newRow("empty XSCREENSAVER_WINDOW counts as unset")
        << (host + QStringList{QStringLiteral("XSCREENSAVER_WINDOW=")}) << QStringList{} << QStringList{};
}

// The environment is built from the row and passed in, so the variables of the process running the
// test do not affect the outcome.
void TestStartupEnvironment::variables()
{
    QFETCH(QStringList, environment);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, set);
    QProcessEnvironment given;
    // The name is the part before the first '=', the value everything after it, further '='
    // included: the bus's entry splits into DBUS_SESSION_BUS_ADDRESS and
    // unix:path=/run/user/1000/bus.
    for (const QString &variable : environment)
        given.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    QStringList actual;
    // The list passed in starts with the program's name, as argv does, so a row's first argument
    // stands at index 1. Each returned pair is joined to NAME=value again to match the form of the
    // table.
    for (const auto &variable : StartupEnvironment::variables(given, QStringList{"vorluna"} + arguments))
        actual << QString::fromLatin1(variable.first + '=' + variable.second);
    QCOMPARE(actual, set);
}

void TestStartupEnvironment::runtimeFolderWarning_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("dropped");
    const QString warning = QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'");
    QTest::newRow("the warning") << int(QtWarningMsg) << warning << true;
    // It shares the prefix "QStandardPaths:" with the dropped warning, so a match on the prefix
    // alone would fail here and hide a message about wrong permissions.
    QTest::newRow("another warning of QStandardPaths")
        << int(QtWarningMsg) << QStringLiteral("QStandardPaths: wrong permissions on runtime directory /run/x") << false;
    // The text alone is not enough: the same words at another severity must stay visible.
    QTest::newRow("the text as a critical message") << int(QtCriticalMsg) << warning << false;
}

void TestStartupEnvironment::runtimeFolderWarning()
{
    QFETCH(int, type);
    QFETCH(QString, message);
    QFETCH(bool, dropped);
    // The table carries the severity as an int, which is cast back to QtMsgType for the call.
    QCOMPARE(StartupEnvironment::isRuntimeFolderWarning(QtMsgType(type), message), dropped);
}

// Type and text must both fit: the second row changes only the type, the third only the text.
void TestStartupEnvironment::platformFailure_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("failure");
    const QString fatal = QStringLiteral("This application failed to start because no Qt platform plugin could be "
                                         "initialized. Reinstalling the application may fix this problem.\n\n"
                                         "Available platform plugins are: wayland, xcb.");
    QTest::newRow("Qt's fatal message") << int(QtFatalMsg) << fatal << true;
    QTest::newRow("its text as a warning") << int(QtWarningMsg) << fatal << false;
    QTest::newRow("another fatal message") << int(QtFatalMsg) << QStringLiteral("ASSERT: \"x\" in file y") << false;
}

void TestStartupEnvironment::platformFailure()
{
    QFETCH(int, type);
    QFETCH(QString, message);
    QFETCH(bool, failure);
    QCOMPARE(StartupEnvironment::isPlatformFailure(QtMsgType(type), message), failure);
}

// Each row lists Qt's earlier messages in the order they came, the environment, and the one line
// expected from the two together.
void TestStartupEnvironment::platformFailureLine_data()
{
    // Qt's own messages before its fatal one, as Qt 5.15 prints them.
    QTest::addColumn<QStringList>("earlier");
    QTest::addColumn<QStringList>("environment"); // NAME=value
    QTest::addColumn<QByteArray>("line");
    // This message names the plugin that failed, and so tells which platform was tried even where
    // QT_QPA_PLATFORM is not set, as in the X11 rows.
    const auto loaded = [](const char *name) {
        return QStringLiteral("Could not load the Qt platform plugin \"%1\" in \"\" even though it was found.")
            .arg(QLatin1String(name));
    };
    // The message does not say which socket was tried, so the name in the expected line has to
    // come from WAYLAND_DISPLAY, or from the default without it.
    const QString noWlDisplay = QStringLiteral("Failed to create wl_display (No such file or directory)");
    // No display name follows in this text. The ":9" expected in the "X11" row is therefore taken
    // from DISPLAY.
    const QString noXDisplay = QStringLiteral("could not connect to display ");
    const QString bogus = QStringLiteral("Could not find the Qt platform plugin \"bogus\" in \"\"");
    QTest::newRow("Wayland, its socket named")
        << QStringList{noWlDisplay, loaded("wayland")}
        << QStringList{"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=wayland-7"}
        << QByteArray("cannot open Wayland display wayland-7");
    QTest::newRow("Wayland, libwayland's default")
        << QStringList{noWlDisplay, loaded("wayland-egl")} << QStringList{"QT_QPA_PLATFORM=wayland-egl"}
        << QByteArray("cannot open Wayland display wayland-0");
    // Qt went to X11 all the same: the compositor's name is beside the point.
    QTest::newRow("a compositor named, no DISPLAY")
        << QStringList{noXDisplay, loaded("xcb")} << QStringList{"WAYLAND_DISPLAY=wayland-0"}
        << QByteArray("cannot open a display: DISPLAY is not set");
    QTest::newRow("X11") << QStringList{noXDisplay, loaded("xcb")} << QStringList{"DISPLAY=:9"}
                         << QByteArray("cannot open display :9");
    // DISPLAY is set here, but no message speaks of a failed connection, so the line must blame
    // the platform's name and leave the display out.
    QTest::newRow("no such platform") << QStringList{bogus} << QStringList{"QT_QPA_PLATFORM=bogus", "DISPLAY=:0"}
                                      << QByteArray("Qt has no platform \"bogus\"");
    // Six messages give three reasons, joined by "; " in the order the platforms failed: bogus,
    // xcb, wayland. The second message about wayland adds nothing.
    QTest::newRow("each platform tried, once")
        << QStringList{bogus, noXDisplay, loaded("xcb"), noWlDisplay, loaded("wayland"), loaded("wayland")}
        << QStringList{"QT_QPA_PLATFORM=bogus;xcb;wayland", "WAYLAND_DISPLAY=w"}
        << QByteArray("Qt has no platform \"bogus\"; cannot open a display: DISPLAY is not set; "
                      "cannot open Wayland display w");
    // The environment is empty, so "eglfs" can only come from the message.
    QTest::newRow("another platform") << QStringList{loaded("eglfs")} << QStringList{}
                                      << QByteArray("cannot open a display for Qt's platform \"eglfs\"");
    // The reverse of the row before: without any message, the name comes from QT_QPA_PLATFORM.
    QTest::newRow("nothing said before") << QStringList{} << QStringList{"QT_QPA_PLATFORM=vnc"}
                                         << QByteArray("cannot open a display for Qt's platform \"vnc\"");
}

void TestStartupEnvironment::platformFailureLine()
{
    QFETCH(QStringList, earlier);
    QFETCH(QStringList, environment);
    QFETCH(QByteArray, line);
    QProcessEnvironment given;
    for (const QString &variable : environment)
        given.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    QCOMPARE(StartupEnvironment::platformFailureLine(earlier, given), line);
}

void TestStartupEnvironment::threadFailure_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("failure");
    // The reason in parentheses is the system's error text; the part before it is what sets this
    // message apart from the other QThread::start one below.
    const QString failed = QStringLiteral("QThread::start: Thread creation error (Resource temporarily unavailable)");
    // qErrnoWarning() reports it as critical.
    QTest::newRow("as Qt says it") << int(QtCriticalMsg) << failed << true;
    QTest::newRow("as a warning") << int(QtWarningMsg) << failed << true;
    // The severity counts here too, but less strictly than in the tests above: critical and
    // warning both pass, information does not.
    QTest::newRow("as information") << int(QtInfoMsg) << failed << false;
    QTest::newRow("another thread message")
        << int(QtWarningMsg) << QStringLiteral("QThread::start: Failed to set thread priority") << false;
}

void TestStartupEnvironment::threadFailure()
{
    QFETCH(int, type);
    QFETCH(QString, message);
    QFETCH(bool, failure);
    QCOMPARE(StartupEnvironment::isThreadFailure(QtMsgType(type), message), failure);
}

// A QCoreApplication is enough, as the functions tested work on the values passed to them; no
// platform plugin is loaded and no display is needed.
QTEST_GUILESS_MAIN(TestStartupEnvironment)
#include "tst_startupenvironment.moc"
