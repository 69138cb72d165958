// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "app/usage.h"

#include <QtTest>

// Which command lines ask the Linux program for its help text, and that the
// text names every form of the command line.
class TestUsage : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the slot with the _data suffix first and then runs the slot of the same name
    // once per row.
    void asksForUsage_data();
    void asksForUsage();
    void namesEveryForm();
};

void TestUsage::asksForUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("usage");
    QTest::newRow("--help") << QStringList{"vorluna", "--help"} << true;
    QTest::newRow("-h") << QStringList{"vorluna", "-h"} << true;
    QTest::newRow("-help") << QStringList{"vorluna", "-help"} << true;
    // The help option counts behind another option too, not just as the first argument.
    QTest::newRow("after a host's option") << QStringList{"vorluna", "--root", "--help"} << true;
    QTest::newRow("no argument") << QStringList{"vorluna"} << false;
    // The list starts with the program's own name, so a match at index 0 must not count.
    QTest::newRow("the program itself named -h") << QStringList{"-h"} << false;
    QTest::newRow("/s") << QStringList{"vorluna", "/s"} << false;
    QTest::newRow("/h: the Windows rule, settings") << QStringList{"vorluna", "/h"} << false;
    QTest::newRow("unknown option") << QStringList{"vorluna", "--frobnicate"} << false;
    // An option has to match as a whole: a longer word or an attached value, as in --help=x below,
    // is no request for help.
    QTest::newRow("--helpful") << QStringList{"vorluna", "--helpful"} << false;
    QTest::newRow("-H") << QStringList{"vorluna", "-H"} << false;
    QTest::newRow("--help=x") << QStringList{"vorluna", "--help=x"} << false;
}

void TestUsage::asksForUsage()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, usage);
    // The leading :: picks the free function; the bare name would find this slot, which takes no
    // arguments.
    QCOMPARE(::asksForUsage(arguments), usage);
}

void TestUsage::namesEveryForm()
{
    const QString text = QString::fromUtf8(usageText());
    QVERIFY(text.startsWith(QLatin1String("Usage: vorluna")));
    // The final newline also gives the split below an empty last piece, which passes the width
    // check.
    QVERIFY(text.endsWith(QLatin1Char('\n')));
    for (const char *form : {"/s", "/p ID", "/c", "--window-id ID", "--root", "--fps", "--version", "--help, -h",
                             "XSCREENSAVER_WINDOW=ID"})
        QVERIFY2(text.contains(QLatin1String(form)), form);
    // A terminal's width.
    for (const QString &line : text.split(QLatin1Char('\n')))
        QVERIFY2(line.size() <= 79, qPrintable(line));
}

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestUsage)
#include "tst_usage.moc"
