#include "app/mode.h"

#include <QStringList>
#include <QtTest>

Q_DECLARE_METATYPE(Mode)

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
    QTest::addColumn<Mode>("mode");
    const QString program = QStringLiteral("Vorluna.scr");
    QTest::newRow("/s") << QStringList{program, "/s"} << Mode::Saver;
    QTest::newRow("-S") << QStringList{program, "-S"} << Mode::Saver;
    QTest::newRow("/S") << QStringList{program, "/S"} << Mode::Saver;
    QTest::newRow("/saver, rest ignored") << QStringList{program, "/saver", "x"} << Mode::Saver;
    QTest::newRow("s alone") << QStringList{program, "s"} << Mode::Settings;
    QTest::newRow("/x") << QStringList{program, "/x"} << Mode::Settings;
    QTest::newRow("/c") << QStringList{program, "/c"} << Mode::Settings;
    QTest::newRow("/c:1234") << QStringList{program, "/c:1234"} << Mode::Settings;
    QTest::newRow("/p 5") << QStringList{program, "/p", "5"} << Mode::Preview;
    QTest::newRow("/P alone") << QStringList{program, "/P"} << Mode::Preview;
    QTest::newRow("no argument") << QStringList{program} << Mode::Settings;
    QTest::newRow("empty argument") << QStringList{program, ""} << Mode::Settings;
    QTest::newRow("empty list") << QStringList{} << Mode::Settings;
    // U+0453 and U+0173 have 0x53 and 0x73 in their low byte; neither is 's'.
    QTest::newRow("Cyrillic") << QStringList{program, QStringLiteral("/\u0453")} << Mode::Settings;
    QTest::newRow("Latin Extended") << QStringList{program, QStringLiteral("/\u0173")} << Mode::Settings;
    QTest::newRow("Greek sigma") << QStringList{program, QStringLiteral("/\u03a3")} << Mode::Settings;
}

void TestMode::choice()
{
    QFETCH(QStringList, arguments);
    QFETCH(Mode, mode);
    QCOMPARE(modeFromArguments(arguments), mode);
}

QTEST_GUILESS_MAIN(TestMode)
#include "tst_mode.moc"
