// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "pure/mode.h"

#include <QStringList>
#include <QtTest>

// Checks the path from start-up arguments to window handle as one table of cases. Each row holds a
// rule set, an argument list and an environment text, followed by the expected mode, host text and
// handle; one test function runs the two parsing steps on it, feeding the host text of the first
// into the second. Common rows go in once per rule set, and rows for a single platform follow. A
// last test checks that the calls without a rule set agree with those given this build's own. The
// two enums are declared as metatypes so that they can travel through the table's columns.
Q_DECLARE_METATYPE(Mode)
Q_DECLARE_METATYPE(HostRules)

// The whole start-up choice under both platforms' rules, on every build: the
// command line and, on X11, the value of XSCREENSAVER_WINDOW, down to the
// window handle the preview embeds into.
class TestMode : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs these two by name: the _data slot fills the table first, then choice() runs
    // once for each row.
    void choice_data();
    void choice();
    void nativeRulesInForce();
};

namespace {

const QString program = QStringLiteral("Vorluna.scr");
// A null QString, standing both for no environment value and for no host. Qt compares null and
// empty strings as equal, so an expected host of none does not tell the two apart.
const QString none;

// The Windows screen-saver rule, which both rule sets share.
void addCommonRows(HostRules rules)
{
    // Goes into each row's name, so that the same cases added for both rule sets stay distinct in
    // the results.
    const char *const prefix = rules == HostRules::Windows ? "Windows" : "X11";
    // Starts a row with its first cell, the rules, already filled; the caller streams the other
    // five in column order. The return type is spelled out because a plain auto would drop the
    // reference, and QTestData cannot be copied.
    const auto newRow = [&](const char *name) -> QTestData & {
        return QTest::addRow("%s: %s", prefix, name) << rules;
    };
    newRow("/s") << QStringList{program, "/s"} << none << Mode::Saver << none << quint64(0);
    newRow("-S") << QStringList{program, "-S"} << none << Mode::Saver << none << quint64(0);
    newRow("/S") << QStringList{program, "/S"} << none << Mode::Saver << none << quint64(0);
    // The first letter after the slash or dash decides, so a longer word counts as its initial and
    // the words after it do not matter.
    newRow("/saver, rest ignored") << QStringList{program, "/saver", "x"} << none << Mode::Saver << none
        << quint64(0);
    // Without a leading slash or dash the letter is no option, and the choice falls back to the
    // settings.
    newRow("s alone") << QStringList{program, "s"} << none << Mode::Settings << none << quint64(0);
    newRow("/x") << QStringList{program, "/x"} << none << Mode::Settings << none << quint64(0);
    newRow("/c") << QStringList{program, "/c"} << none << Mode::Settings << none << quint64(0);
    newRow("/c:1234") << QStringList{program, "/c:1234"} << none << Mode::Settings << none << quint64(0);
    newRow("/p 5") << QStringList{program, "/p", "5"} << none << Mode::Preview << "5" << quint64(5);
    newRow("-saver") << QStringList{program, "-saver"} << none << Mode::Saver << none << quint64(0);
    newRow("-preview 5") << QStringList{program, "-preview", "5"} << none << Mode::Preview << "5" << quint64(5);
    newRow("-Preview 5 -x") << QStringList{program, "-Preview", "5", "-x"} << none << Mode::Preview << "5"
        << quint64(5);
    newRow("/preview 5") << QStringList{program, "/preview", "5"} << none << Mode::Preview << "5"
        << quint64(5);
    // Still a preview although no window is named: the mode comes from the option alone, and the
    // missing host shows up as handle 0.
    newRow("/P alone") << QStringList{program, "/P"} << none << Mode::Preview << none << quint64(0);
    // 4294967295 is 2^32 - 1, the top of the accepted range. The next row is one higher and must
    // give 0, while its host text is kept as typed.
    newRow("/p largest 32-bit") << QStringList{program, "/p", "4294967295"} << none << Mode::Preview
        << "4294967295" << quint64(0xffffffffu);
    newRow("/p past 32 bits") << QStringList{program, "/p", "4294967296"} << none << Mode::Preview
        << "4294967296" << quint64(0);
    newRow("/p negative") << QStringList{program, "/p", "-5"} << none << Mode::Preview << "-5" << quint64(0);
    // The whole text has to be a number; the leading 12 must not be taken as a handle.
    newRow("/p 12abc") << QStringList{program, "/p", "12abc"} << none << Mode::Preview << "12abc"
        << quint64(0);
    newRow("no argument") << QStringList{program} << none << Mode::Settings << none << quint64(0);
    newRow("empty argument") << QStringList{program, ""} << none << Mode::Settings << none << quint64(0);
    // Not even a program name here, so the parser may not assume that a first element exists.
    newRow("empty list") << QStringList{} << none << Mode::Settings << none << quint64(0);
    // U+0453 and U+0173 have 0x53 and 0x73 in their low byte; neither is 's'.
    newRow("Cyrillic") << QStringList{program, QStringLiteral("/\u0453")} << none << Mode::Settings << none
        << quint64(0);
    newRow("Latin Extended") << QStringList{program, QStringLiteral("/\u0173")} << none << Mode::Settings
        << none << quint64(0);
    newRow("Greek sigma") << QStringList{program, QStringLiteral("/\u03a3")} << none << Mode::Settings
        << none << quint64(0);
}

} // namespace

void TestMode::choice_data()
{
    // The order and types of these columns must match what the rows stream. That is why the rows
    // write quint64(0) and not a bare 0: Qt Test checks the type of every cell.
    QTest::addColumn<HostRules>("rules");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("environment");
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QString>("host");
    QTest::addColumn<quint64>("handle");
    // The Windows screen-saver rule, the same under both rule sets.
    addCommonRows(HostRules::Windows);
    addCommonRows(HostRules::X11);

    // Windows handles are decimal only, and the environment is not read.
    const auto windowsRow = [&](const char *name) -> QTestData & {
        return QTest::addRow("Windows: %s", name) << HostRules::Windows;
    };
    // The X11 rows give the same text the handle 0x200001; under the Windows rules it is still a
    // preview, but with handle 0.
    windowsRow("/p hex") << QStringList{program, "/p", "0x200001"} << none << Mode::Preview << "0x200001"
        << quint64(0);
    windowsRow("--root") << QStringList{program, "--root"} << none << Mode::Settings << none << quint64(0);
    // Under X11 the same input becomes a preview into 4194330; here /s decides.
    windowsRow("environment") << QStringList{program, "/s"} << "4194330" << Mode::Saver << none << quint64(0);
    windowsRow("--window-id") << QStringList{program, "--window-id", "5"} << none << Mode::Settings << none
        << quint64(0);
    windowsRow("-window-id") << QStringList{program, "-window-id", "5"} << none << Mode::Settings << none
        << quint64(0);
    // Twelve characters, more than the ten digits of the largest handle, so the limit has to be on
    // the value and not on the length. The zeros do not mean octal either: the result is 17, not
    // 15.
    windowsRow("leading zeros") << QStringList{program, "/p", "000000000017"} << none << Mode::Preview
        << "000000000017" << quint64(17);

    // The X screen-saver hosts' forms.
    const auto x11Row = [&](const char *name) -> QTestData & {
        return QTest::addRow("X11: %s", name) << HostRules::X11;
    };
    // Capital C on purpose: the host must come back letter for letter, while the handle reads it
    // as the digit 12, giving 6291468.
    const QString hex = QStringLiteral("0x60000C");
    x11Row("/p hex") << QStringList{program, "/p", "0x200001"} << none << Mode::Preview << "0x200001"
        << quint64(0x200001);
    x11Row("/p HEX") << QStringList{program, "/p", "0X1fA"} << none << Mode::Preview << "0X1fA"
        << quint64(0x1fa);
    x11Row("XScreenSaver: --root and the environment")
        << QStringList{program, "--root"} << hex << Mode::Preview << hex << quint64(0x60000c);
    x11Row("-root and the environment") << QStringList{program, "-root"} << hex << Mode::Preview << hex
        << quint64(0x60000c);
    // 0x40001A is 4194330, the same window that the decimal rows name.
    x11Row("settings preview: --root --window-id")
        << QStringList{program, "--root", "--window-id", "0x40001A"} << none << Mode::Preview << "0x40001A"
        << quint64(0x40001a);
    x11Row("-window-id decimal") << QStringList{program, "-window-id", "4194330"} << none << Mode::Preview
        << "4194330" << quint64(4194330);
    // The value is joined to the option here, and --root after it does not turn the preview into a
    // full-screen run.
    x11Row("--window-id=") << QStringList{program, "--window-id=0x40001a", "--root"} << none
        << Mode::Preview << "0x40001a" << quint64(0x40001a);
    x11Row("-window-id=") << QStringList{program, "-window-id=77"} << none << Mode::Preview << "77"
        << quint64(77);
    x11Row("the window id wins over the environment")
        << QStringList{program, "--root", "--window-id", "0x10"} << hex << Mode::Preview << "0x10" << quint64(16);
    x11Row("the last window id counts")
        << QStringList{program, "--window-id", "5", "--window-id", "6"} << none << Mode::Preview << "6" << quint64(6);
    x11Row("xsecurelock: the environment alone, decimal")
        << QStringList{program} << "4194330" << Mode::Preview << "4194330" << quint64(4194330);
    // A window in the environment outranks even an explicit /s.
    x11Row("the environment before the Windows rule")
        << QStringList{program, "/s"} << "4194330" << Mode::Preview << "4194330" << quint64(4194330);
    x11Row("--root alone: full screen") << QStringList{program, "--root"} << none << Mode::Saver << none
        << quint64(0);
    x11Row("-root, empty environment") << QStringList{program, "-root"} << "" << Mode::Saver << none
        << quint64(0);
    x11Row("empty environment alone") << QStringList{program} << "" << Mode::Settings << none << quint64(0);
    // --root is found behind other arguments too: /c comes first and would otherwise open the
    // settings.
    x11Row("--root wins over the Windows rule") << QStringList{program, "/c", "--root"} << none
        << Mode::Saver << none << quint64(0);
    x11Row("--fps alone") << QStringList{program, "--fps"} << none << Mode::Settings << none << quint64(0);
    // -fps is passed over, so the Windows rule sees /p as if it came first; 0x20 is 32.
    x11Row("-fps then /p") << QStringList{program, "-fps", "/p", "0x20"} << none << Mode::Preview << "0x20"
        << quint64(32);
    x11Row("--fps --root") << QStringList{program, "--fps", "--root"} << none << Mode::Saver << none
        << quint64(0);
    // These options are matched by exact case, unlike the Windows letters. What is left goes to
    // the Windows rule, where R names no mode.
    x11Row("-ROOT is no hack option") << QStringList{program, "-ROOT"} << none << Mode::Settings << none
        << quint64(0);
    // Bad ids: a preview into no window.
    x11Row("--window-id with nothing after it")
        << QStringList{program, "--root", "--window-id"} << none << Mode::Preview << none << quint64(0);
    x11Row("--window-id= empty") << QStringList{program, "--window-id="} << none << Mode::Preview << ""
        << quint64(0);
    // The word after --window-id is its value whatever it looks like, so --root is not seen as an
    // option and the mode is Preview, not Saver.
    x11Row("--window-id takes the next word") << QStringList{program, "--window-id", "--root"} << none
        << Mode::Preview << "--root" << quint64(0);
    // The mode is settled before the text is read as a number, so bad text gives a preview with
    // handle 0 and not a full-screen run.
    x11Row("environment not a number") << QStringList{program, "--root"} << "window" << Mode::Preview
        << "window" << quint64(0);
    x11Row("0x alone") << QStringList{program, "/p", "0x"} << none << Mode::Preview << "0x" << quint64(0);
    // Qt's own base 16 conversion accepts a 0x prefix, so removing one and converting the rest
    // would wrongly yield 5.
    x11Row("two prefixes") << QStringList{program, "/p", "0x0x5"} << none << Mode::Preview << "0x0x5"
        << quint64(0);
    x11Row("hex digits without 0x") << QStringList{program, "/p", "1f"} << none << Mode::Preview << "1f"
        << quint64(0);
    // This row and the next two hold a sign or a space, which general number parsers often let
    // through; here only digits may follow the optional prefix.
    x11Row("hex sign") << QStringList{program, "/p", "0x-1"} << none << Mode::Preview << "0x-1" << quint64(0);
    x11Row("plus sign") << QStringList{program, "/p", "+5"} << none << Mode::Preview << "+5" << quint64(0);
    x11Row("space") << QStringList{program, "/p", " 5"} << none << Mode::Preview << " 5" << quint64(0);
    x11Row("hex largest 32-bit") << QStringList{program, "/p", "0xffffffff"} << none << Mode::Preview
        << "0xffffffff" << quint64(0xffffffffu);
    x11Row("hex past 32 bits") << QStringList{program, "/p", "0x100000000"} << none << Mode::Preview
        << "0x100000000" << quint64(0);
    x11Row("leading zeros") << QStringList{program, "/p", "000000000017"} << none << Mode::Preview
        << "000000000017" << quint64(17);
    // Overflows even a 64-bit sum, which must end in 0 and not wrap round to some other window's
    // id.
    x11Row("far past 64 bits") << QStringList{program, "/p", "99999999999999999999999"} << none
        << Mode::Preview << "99999999999999999999999" << quint64(0);
    // U+0665 is ARABIC-INDIC DIGIT FIVE: a digit, but not of this form.
    x11Row("non-ASCII digit") << QStringList{program, "/p", QStringLiteral("\u0665")} << none
        << Mode::Preview << QStringLiteral("\u0665") << quint64(0);
}

void TestMode::choice()
{
    QFETCH(HostRules, rules);
    QFETCH(QStringList, arguments);
    QFETCH(QString, environment);
    QFETCH(Mode, mode);
    QFETCH(QString, host);
    QFETCH(quint64, handle);
    // The handle below is read from the host this call returned, not from the expected one, so the
    // row covers both steps in sequence.
    const Launch launch = launchFromCommandLine(rules, arguments, environment);
    QCOMPARE(launch.mode, mode);
    QCOMPARE(launch.host, host);
    QCOMPARE(quint64(hostHandleFromText(rules, launch.host)), handle);
}

void TestMode::nativeRulesInForce()
{
    // Where the two rule sets part: the forms without rules follow this
    // platform's, and the Windows build (run under Wine) has the Windows ones.
#ifdef Q_OS_WIN
    const HostRules expected = HostRules::Windows;
#else
    const HostRules expected = HostRules::X11;
#endif
    QCOMPARE(nativeHostRules(), expected);
    // Chosen because the rule sets disagree on it: X11 gives a preview into window 16, Windows
    // gives the settings and handle 0. A default that followed the wrong rules would therefore
    // show in the comparisons below.
    const QStringList root = {QStringLiteral("vorluna"), QStringLiteral("--root")};
    const QString window = QStringLiteral("0x10");
    QCOMPARE(launchFromCommandLine(root, window).mode, launchFromCommandLine(expected, root, window).mode);
    QCOMPARE(launchFromCommandLine(root, window).host, launchFromCommandLine(expected, root, window).host);
    QCOMPARE(hostHandleFromText(window), hostHandleFromText(expected, window));
}

// Runs on a QCoreApplication, so these cases need no display, whichever rule set they cover.
QTEST_GUILESS_MAIN(TestMode)
#include "tst_mode.moc"
