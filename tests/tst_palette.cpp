#include "render/qtpalette.h"

#include <QtTest>

class TestPalette : public QObject
{
    Q_OBJECT

private slots:
    void blackToWhite_data();
    void blackToWhite();
    void defaultStopsAtNineEntries();
    void emptyTable();
    void replaceStop();
    void resetKeepsTableUntilResized();
    void opaqueOutput();
};

void TestPalette::blackToWhite_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QRgb>("expected");
    QTest::newRow("first") << 0 << qRgb(0, 0, 0);
    QTest::newRow("middle") << 1 << QRgb(0xFF808080);
    QTest::newRow("last") << 2 << qRgb(255, 255, 255);
    QTest::newRow("past the end") << 3 << qRgb(0, 0, 0);
    QTest::newRow("negative") << -1 << qRgb(0, 0, 0);
    QTest::newRow("far negative") << INT_MIN << qRgb(0, 0, 0);
}

void TestPalette::blackToWhite()
{
    QFETCH(int, index);
    QFETCH(QRgb, expected);
    QtPalette palette(Qt::black, Qt::white);
    palette.setSize(3);
    QCOMPARE(palette.size(), 3);
    QCOMPARE(palette.colorAt(index).rgba(), expected);
    if (index == 1)
        QCOMPARE(palette.colorAt(1).rgba64().red(), quint16(32768));
}

void TestPalette::defaultStopsAtNineEntries()
{
    const QColor stops[] = {Qt::black,  Qt::red,      QColor(255, 165, 0), Qt::yellow, Qt::green,
                            Qt::blue,   Qt::darkBlue, QColor(139, 0, 255), Qt::white};
    QtPalette palette(Qt::black, Qt::white);
    for (int k = 1; k < 8; ++k)
        palette.setColorAt(k / 8.0, stops[k]);
    QCOMPARE(palette.stopCount(), 9);
    palette.setSize(9);
    for (int k = 0; k < 9; ++k)
        QCOMPARE(palette.colorAt(k).rgba64(), stops[k].rgba64());
}

void TestPalette::emptyTable()
{
    QtPalette palette(Qt::red, Qt::white);
    palette.setSize(5);
    palette.setSize(0);
    QCOMPARE(palette.size(), 0);
    QCOMPARE(palette.colorAt(0), QColor(Qt::red));
    QCOMPARE(palette.colorAt(4), QColor(Qt::red));
}

void TestPalette::replaceStop()
{
    QtPalette palette(Qt::black, Qt::white);
    palette.setColorAt(0.5, Qt::red);
    palette.setColorAt(0.5, Qt::blue);
    palette.setColorAt(1.0, Qt::green);
    QCOMPARE(palette.stopCount(), 3);
    palette.setSize(3);
    QCOMPARE(palette.colorAt(1), QColor(Qt::blue));
    QCOMPARE(palette.colorAt(2), QColor(Qt::green));
}

void TestPalette::resetKeepsTableUntilResized()
{
    QtPalette palette(Qt::black, Qt::white);
    palette.setColorAt(0.5, Qt::red);
    palette.setSize(3);
    palette.reset(Qt::blue, Qt::yellow);
    QCOMPARE(palette.stopCount(), 2);
    QCOMPARE(palette.size(), 3);
    QCOMPARE(palette.colorAt(1), QColor(Qt::red));
    palette.setSize(2);
    QCOMPARE(palette.colorAt(0), QColor(Qt::blue));
    QCOMPARE(palette.colorAt(1), QColor(Qt::yellow));
}

void TestPalette::opaqueOutput()
{
    QtPalette palette(QColor(10, 20, 30, 0), QColor(200, 100, 50, 77));
    palette.setSize(4);
    for (int k = 0; k < 4; ++k) {
        QCOMPARE(palette.colorAt(k).alpha(), 255);
        QVERIFY(palette.colorAt(k).isValid());
    }
    QCOMPARE(palette.colorAt(0).rgba(), qRgb(10, 20, 30));
}

QTEST_GUILESS_MAIN(TestPalette)
#include "tst_palette.moc"
