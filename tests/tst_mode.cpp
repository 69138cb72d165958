// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "app/mode.h"
#include "preview/qtpreview.h"

#include <QStringList>
#include <QtTest>

Q_DECLARE_METATYPE(Mode)

// The whole start-up choice: the command line and, on X11, the value of
// XSCREENSAVER_WINDOW, down to the window handle the preview embeds into.
class TestMode : public QObject
{
    Q_OBJECT

private slots:
    void choice_data();
    void choice();
};

void TestMode::choice_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("environment");
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QString>("host");
    QTest::addColumn<quint64>("handle");
    const QString program = QStringLiteral("Vorluna.scr");
    const QString none;

    // The Windows screen-saver rule, the same on every platform.
    QTest::newRow("/s") << QStringList{program, "/s"} << none << Mode::Saver << none << quint64(0);
    QTest::newRow("-S") << QStringList{program, "-S"} << none << Mode::Saver << none << quint64(0);
    QTest::newRow("/S") << QStringList{program, "/S"} << none << Mode::Saver << none << quint64(0);
    QTest::newRow("/saver, rest ignored") << QStringList{program, "/saver", "x"} << none << Mode::Saver << none
                                          << quint64(0);
    QTest::newRow("s alone") << QStringList{program, "s"} << none << Mode::Settings << none << quint64(0);
    QTest::newRow("/x") << QStringList{program, "/x"} << none << Mode::Settings << none << quint64(0);
    QTest::newRow("/c") << QStringList{program, "/c"} << none << Mode::Settings << none << quint64(0);
    QTest::newRow("/c:1234") << QStringList{program, "/c:1234"} << none << Mode::Settings << none << quint64(0);
    QTest::newRow("/p 5") << QStringList{program, "/p", "5"} << none << Mode::Preview << "5" << quint64(5);
    QTest::newRow("/preview 5") << QStringList{program, "/preview", "5"} << none << Mode::Preview << "5"
                                << quint64(5);
    QTest::newRow("/P alone") << QStringList{program, "/P"} << none << Mode::Preview << none << quint64(0);
    QTest::newRow("/p largest 32-bit") << QStringList{program, "/p", "4294967295"} << none << Mode::Preview
                                       << "4294967295" << quint64(0xffffffffu);
    QTest::newRow("/p past 32 bits") << QStringList{program, "/p", "4294967296"} << none << Mode::Preview
                                     << "4294967296" << quint64(0);
    QTest::newRow("/p negative") << QStringList{program, "/p", "-5"} << none << Mode::Preview << "-5" << quint64(0);
    QTest::newRow("/p 12abc") << QStringList{program, "/p", "12abc"} << none << Mode::Preview << "12abc"
                              << quint64(0);
    QTest::newRow("no argument") << QStringList{program} << none << Mode::Settings << none << quint64(0);
    QTest::newRow("empty argument") << QStringList{program, ""} << none << Mode::Settings << none << quint64(0);
    QTest::newRow("empty list") << QStringList{} << none << Mode::Settings << none << quint64(0);
    // U+0453 and U+0173 have 0x53 and 0x73 in their low byte; neither is 's'.
    QTest::newRow("Cyrillic") << QStringList{program, QStringLiteral("/\u0453")} << none << Mode::Settings << none
                              << quint64(0);
    QTest::newRow("Latin Extended") << QStringList{program, QStringLiteral("/\u0173")} << none << Mode::Settings
                                    << none << quint64(0);
    QTest::newRow("Greek sigma") << QStringList{program, QStringLiteral("/\u03a3")} << none << Mode::Settings
                                 << none << quint64(0);

#ifdef Q_OS_WIN
    // Windows handles are decimal only, and the environment is not read.
    QTest::newRow("/p hex") << QStringList{program, "/p", "0x200001"} << none << Mode::Preview << "0x200001"
                            << quint64(0);
    QTest::newRow("--root") << QStringList{program, "--root"} << none << Mode::Settings << none << quint64(0);
    QTest::newRow("environment") << QStringList{program, "/s"} << "4194330" << Mode::Saver << none << quint64(0);
#else
    // The X screen-saver hosts' forms.
    const QString hex = QStringLiteral("0x60000C");
    QTest::newRow("/p hex") << QStringList{program, "/p", "0x200001"} << none << Mode::Preview << "0x200001"
                            << quint64(0x200001);
    QTest::newRow("/p HEX") << QStringList{program, "/p", "0X1fA"} << none << Mode::Preview << "0X1fA"
                            << quint64(0x1fa);
    QTest::newRow("XScreenSaver: --root and the environment")
        << QStringList{program, "--root"} << hex << Mode::Preview << hex << quint64(0x60000c);
    QTest::newRow("-root and the environment") << QStringList{program, "-root"} << hex << Mode::Preview << hex
                                               << quint64(0x60000c);
    QTest::newRow("settings preview: --root --window-id")
        << QStringList{program, "--root", "--window-id", "0x40001A"} << none << Mode::Preview << "0x40001A"
        << quint64(0x40001a);
    QTest::newRow("-window-id decimal") << QStringList{program, "-window-id", "4194330"} << none << Mode::Preview
                                        << "4194330" << quint64(4194330);
    QTest::newRow("--window-id=") << QStringList{program, "--window-id=0x40001a", "--root"} << none
                                  << Mode::Preview << "0x40001a" << quint64(0x40001a);
    QTest::newRow("-window-id=") << QStringList{program, "-window-id=77"} << none << Mode::Preview << "77"
                                 << quint64(77);
    QTest::newRow("the window id wins over the environment")
        << QStringList{program, "--root", "--window-id", "0x10"} << hex << Mode::Preview << "0x10" << quint64(16);
    QTest::newRow("the last window id counts")
        << QStringList{program, "--window-id", "5", "--window-id", "6"} << none << Mode::Preview << "6" << quint64(6);
    QTest::newRow("xsecurelock: the environment alone, decimal")
        << QStringList{program} << "4194330" << Mode::Preview << "4194330" << quint64(4194330);
    QTest::newRow("the environment before the Windows rule")
        << QStringList{program, "/s"} << "4194330" << Mode::Preview << "4194330" << quint64(4194330);
    QTest::newRow("--root alone: full screen") << QStringList{program, "--root"} << none << Mode::Saver << none
                                               << quint64(0);
    QTest::newRow("-root, empty environment") << QStringList{program, "-root"} << "" << Mode::Saver << none
                                              << quint64(0);
    QTest::newRow("empty environment alone") << QStringList{program} << "" << Mode::Settings << none << quint64(0);
    QTest::newRow("--root wins over the Windows rule") << QStringList{program, "/c", "--root"} << none
                                                       << Mode::Saver << none << quint64(0);
    QTest::newRow("--fps alone") << QStringList{program, "--fps"} << none << Mode::Settings << none << quint64(0);
    QTest::newRow("-fps then /p") << QStringList{program, "-fps", "/p", "0x20"} << none << Mode::Preview << "0x20"
                                  << quint64(32);
    QTest::newRow("--fps --root") << QStringList{program, "--fps", "--root"} << none << Mode::Saver << none
                                  << quint64(0);
    QTest::newRow("-ROOT is no hack option") << QStringList{program, "-ROOT"} << none << Mode::Settings << none
                                             << quint64(0);
    // Bad ids: a preview into no window.
    QTest::newRow("--window-id with nothing after it")
        << QStringList{program, "--root", "--window-id"} << none << Mode::Preview << none << quint64(0);
    QTest::newRow("--window-id= empty") << QStringList{program, "--window-id="} << none << Mode::Preview << ""
                                        << quint64(0);
    QTest::newRow("--window-id takes the next word") << QStringList{program, "--window-id", "--root"} << none
                                                     << Mode::Preview << "--root" << quint64(0);
    QTest::newRow("environment not a number") << QStringList{program, "--root"} << "window" << Mode::Preview
                                              << "window" << quint64(0);
    QTest::newRow("0x alone") << QStringList{program, "/p", "0x"} << none << Mode::Preview << "0x" << quint64(0);
    QTest::newRow("two prefixes") << QStringList{program, "/p", "0x0x5"} << none << Mode::Preview << "0x0x5"
                                  << quint64(0);
    QTest::newRow("hex digits without 0x") << QStringList{program, "/p", "1f"} << none << Mode::Preview << "1f"
                                           << quint64(0);
    QTest::newRow("hex sign") << QStringList{program, "/p", "0x-1"} << none << Mode::Preview << "0x-1" << quint64(0);
    QTest::newRow("plus sign") << QStringList{program, "/p", "+5"} << none << Mode::Preview << "+5" << quint64(0);
    QTest::newRow("space") << QStringList{program, "/p", " 5"} << none << Mode::Preview << " 5" << quint64(0);
    QTest::newRow("hex largest 32-bit") << QStringList{program, "/p", "0xffffffff"} << none << Mode::Preview
                                        << "0xffffffff" << quint64(0xffffffffu);
    QTest::newRow("hex past 32 bits") << QStringList{program, "/p", "0x100000000"} << none << Mode::Preview
                                      << "0x100000000" << quint64(0);
    QTest::newRow("leading zeros") << QStringList{program, "/p", "000000000017"} << none << Mode::Preview
                                   << "000000000017" << quint64(17);
    QTest::newRow("far past 64 bits") << QStringList{program, "/p", "99999999999999999999999"} << none
                                      << Mode::Preview << "99999999999999999999999" << quint64(0);
    // U+0665 is ARABIC-INDIC DIGIT FIVE: a digit, but not of this form.
    QTest::newRow("non-ASCII digit") << QStringList{program, "/p", QStringLiteral("\u0665")} << none
                                     << Mode::Preview << QStringLiteral("\u0665") << quint64(0);
#endif
}

void TestMode::choice()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, environment);
    QFETCH(Mode, mode);
    QFETCH(QString, host);
    QFETCH(quint64, handle);
    const Launch launch = launchFromCommandLine(arguments, environment);
    QCOMPARE(launch.mode, mode);
    QCOMPARE(launch.host, host);
    QCOMPARE(quint64(QtPreview::hostHandle(launch.host)), handle);
}

QTEST_GUILESS_MAIN(TestMode)
#include "tst_mode.moc"
