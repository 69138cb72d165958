// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "app/startupenvironment.h"

#include <QProcessEnvironment>
#include <QtTest>

Q_DECLARE_METATYPE(Mode)

// What the program sets in its environment before Qt starts.
class TestStartupEnvironment : public QObject
{
    Q_OBJECT

private slots:
    void variables_data();
    void variables();
    void runtimeFolderWarning_data();
    void runtimeFolderWarning();
};

void TestStartupEnvironment::variables_data()
{
    QTest::addColumn<QStringList>("environment"); // NAME=value
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QStringList>("set");

    const QString display = QStringLiteral("DISPLAY=:0");
    const QString runtime = QStringLiteral("XDG_RUNTIME_DIR=/run/user/1000");
    const QString bus = QStringLiteral("DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/1000/bus");
    const QString noBus = QStringLiteral("DBUS_SESSION_BUS_ADDRESS=disabled:");
    const QString noCache = QStringLiteral("MESA_SHADER_CACHE_DISABLE=true");
    const QString cacheSet = QStringLiteral("MESA_SHADER_CACHE_DISABLE=false");
    QTest::newRow("desktop session") << QStringList{display, runtime, bus} << Mode::Saver << QStringList{noCache};
    QTest::newRow("Mesa's cache chosen by the user")
        << QStringList{display, runtime, bus, cacheSet} << Mode::Saver << QStringList{};
    QTest::newRow("no bus: saver") << QStringList{display, runtime, cacheSet} << Mode::Saver << QStringList{noBus};
    QTest::newRow("no bus: preview") << QStringList{display, runtime, cacheSet} << Mode::Preview << QStringList{noBus};
    QTest::newRow("no bus: settings keeps it")
        << QStringList{display, runtime, cacheSet} << Mode::Settings << QStringList{};
    QTest::newRow("empty bus counts as none") << QStringList{display, QStringLiteral("DBUS_SESSION_BUS_ADDRESS=")}
                                              << Mode::Saver << QStringList{noCache, noBus};
}

void TestStartupEnvironment::variables()
{
    QFETCH(QStringList, environment);
    QFETCH(Mode, mode);
    QFETCH(QStringList, set);
    QProcessEnvironment given;
    for (const QString &variable : environment)
        given.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    QStringList actual;
    for (const auto &variable : StartupEnvironment::variables(given, mode))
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
    QTest::newRow("another warning of QStandardPaths")
        << int(QtWarningMsg) << QStringLiteral("QStandardPaths: wrong permissions on runtime directory /run/x") << false;
    QTest::newRow("the text as a critical message") << int(QtCriticalMsg) << warning << false;
}

void TestStartupEnvironment::runtimeFolderWarning()
{
    QFETCH(int, type);
    QFETCH(QString, message);
    QFETCH(bool, dropped);
    QCOMPARE(StartupEnvironment::isRuntimeFolderWarning(QtMsgType(type), message), dropped);
}

QTEST_GUILESS_MAIN(TestStartupEnvironment)
#include "tst_startupenvironment.moc"
