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
};

void TestStartupEnvironment::variables_data()
{
    QTest::addColumn<QStringList>("environment"); // NAME=value
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<bool>("raster");
    QTest::addColumn<QStringList>("set");

    const QString display = QStringLiteral("DISPLAY=:0");
    const QString runtime = QStringLiteral("XDG_RUNTIME_DIR=/run/user/1000");
    const QString bus = QStringLiteral("DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/1000/bus");
    const QString noBus = QStringLiteral("DBUS_SESSION_BUS_ADDRESS=disabled:");
    const QString noGl = QStringLiteral("QT_XCB_GL_INTEGRATION=none");
    QTest::newRow("desktop session") << QStringList{display, runtime, bus} << Mode::Saver << false << QStringList{};
    QTest::newRow("no bus: saver") << QStringList{display, runtime} << Mode::Saver << false << QStringList{noBus};
    QTest::newRow("no bus: preview") << QStringList{display, runtime} << Mode::Preview << false << QStringList{noBus};
    QTest::newRow("no bus: settings keeps it")
        << QStringList{display, runtime} << Mode::Settings << false << QStringList{};
    QTest::newRow("empty bus counts as none") << QStringList{display, QStringLiteral("DBUS_SESSION_BUS_ADDRESS=")}
                                              << Mode::Saver << false << QStringList{noBus};
    QTest::newRow("raster: no OpenGL for Qt") << QStringList{display, bus} << Mode::Settings << true << QStringList{noGl};
    QTest::newRow("host's minimal environment, raster")
        << QStringList{display} << Mode::Saver << true << QStringList{noBus, noGl};
    QTest::newRow("integration chosen by the user")
        << QStringList{display, bus, QStringLiteral("QT_XCB_GL_INTEGRATION=xcb_egl")} << Mode::Saver << true
        << QStringList{};
}

void TestStartupEnvironment::variables()
{
    QFETCH(QStringList, environment);
    QFETCH(Mode, mode);
    QFETCH(bool, raster);
    QFETCH(QStringList, set);
    QProcessEnvironment given;
    for (const QString &variable : environment)
        given.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    QStringList actual;
    for (const auto &variable : StartupEnvironment::variables(given, mode, raster))
        actual << QString::fromLatin1(variable.first + '=' + variable.second);
    QCOMPARE(actual, set);
}

QTEST_GUILESS_MAIN(TestStartupEnvironment)
#include "tst_startupenvironment.moc"
