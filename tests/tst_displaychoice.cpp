// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "render/displaychoice.h"

#include <QtTest>

Q_DECLARE_METATYPE(DisplayChoice::Backend)

// Which back-end draws, from what a context reports and VORLUNA_DISPLAY.
class TestDisplayChoice : public QObject
{
    Q_OBJECT

private slots:
    void choose_data();
    void choose();
};

void TestDisplayChoice::choose_data()
{
    QTest::addColumn<QByteArray>("forced");
    QTest::addColumn<bool>("context");
    QTest::addColumn<QByteArray>("renderer");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<bool>("fbo");
    QTest::addColumn<DisplayChoice::Backend>("expected");

    const auto gl = DisplayChoice::OpenGL;
    const auto raster = DisplayChoice::Raster;
    const QByteArray gpu = "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)";
    const QByteArray llvmpipe = "llvmpipe (LLVM 15.0.6, 256 bits)";
    QTest::newRow("hardware") << QByteArray() << true << gpu << 4 << 6 << true << gl;
    QTest::newRow("hardware, OpenGL 1.5") << QByteArray() << true << QByteArray("Intel 945G") << 1 << 5 << true << gl;
    QTest::newRow("llvmpipe") << QByteArray() << true << llvmpipe << 4 << 5 << true << raster;
    QTest::newRow("softpipe") << QByteArray() << true << QByteArray("softpipe") << 3 << 3 << true << raster;
    QTest::newRow("swrast") << QByteArray() << true << QByteArray("Mesa X11 swrast") << 2 << 1 << true << raster;
    QTest::newRow("old Mesa software") << QByteArray() << true << QByteArray("Software Rasterizer") << 2 << 1 << true << raster;
    QTest::newRow("Windows GDI") << QByteArray() << true << QByteArray("GDI Generic") << 1 << 1 << false << raster;
    QTest::newRow("Microsoft Basic Render Driver")
        << QByteArray() << true << QByteArray("Microsoft Basic Render Driver") << 3 << 3 << true << raster;
    QTest::newRow("no context") << QByteArray() << false << QByteArray() << 0 << 0 << false << raster;
    QTest::newRow("OpenGL 1.4") << QByteArray() << true << gpu << 1 << 4 << true << raster;
    QTest::newRow("no framebuffer objects") << QByteArray() << true << gpu << 2 << 1 << false << raster;
    QTest::newRow("forced gl over llvmpipe") << QByteArray("gl") << true << llvmpipe << 4 << 5 << true << gl;
    QTest::newRow("forced GL, any case") << QByteArray("GL") << false << QByteArray() << 0 << 0 << false << gl;
    QTest::newRow("forced raster over hardware") << QByteArray("raster") << true << gpu << 4 << 6 << true << raster;
    QTest::newRow("unknown value chooses") << QByteArray("opengl") << true << gpu << 4 << 6 << true << gl;
    QTest::newRow("unknown value, llvmpipe") << QByteArray(" raster") << true << llvmpipe << 4 << 5 << true << raster;
}

void TestDisplayChoice::choose()
{
    QFETCH(QByteArray, forced);
    QFETCH(bool, context);
    QFETCH(QByteArray, renderer);
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(bool, fbo);
    QFETCH(DisplayChoice::Backend, expected);
    DisplayChoice::Report report;
    report.context = context;
    report.renderer = renderer;
    report.majorVersion = major;
    report.minorVersion = minor;
    report.framebufferObjects = fbo;
    QCOMPARE(DisplayChoice::choose(forced, report), expected);
}

QTEST_GUILESS_MAIN(TestDisplayChoice)
#include "tst_displaychoice.moc"
