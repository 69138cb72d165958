// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "render/displaychoice.h"

#include <QtTest>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Feeds hand-built reports and environments into the DisplayChoice functions and compares the
// back-end, refusal text or yes/no they return with the value named in a table row. Two tests run
// the real probe instead: one in a forked child with a cut-down address space, the other in this
// process, where the expectations depend on environment variables and on the renderer found. The
// enum is registered as a metatype because choose_data() keeps it in a table column and choose()
// fetches it back by type.
Q_DECLARE_METATYPE(DisplayChoice::Backend)

// Which back-end draws, from what a context reports and VORLUNA_DISPLAY.
class TestDisplayChoice : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name plus _data and runs it once for each row
    // that one adds. Rename both together, or QFETCH finds no columns.
    void choose_data();
    void choose();
    void shortfall_data();
    void shortfall();
    void roomForOpenGL_data();
    void roomForOpenGL();
    void noProbeUnderATightLimit();
    void usesX11_data();
    void usesX11();
    void probedHere();
};

void TestDisplayChoice::choose_data()
{
    // Rows stream their values in the order of these columns and with exactly these types, hence
    // the explicit QByteArray() around literals. QFETCH looks a column up by name, so the strings
    // must match the variable names in choose().
    QTest::addColumn<QByteArray>("forced");
    QTest::addColumn<bool>("dri");
    QTest::addColumn<bool>("context");
    QTest::addColumn<QByteArray>("renderer");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<bool>("fbo");
    QTest::addColumn<DisplayChoice::Backend>("expected");

    const auto gl = DisplayChoice::OpenGL;
    const auto raster = DisplayChoice::Raster;
    // This hardware name contains "LLVM" just as the llvmpipe one does, yet the two expect
    // opposite back-ends, so that word alone cannot mark a software renderer.
    const QByteArray gpu = "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)";
    const QByteArray llvmpipe = "llvmpipe (LLVM 15.0.6, 256 bits)";
    QTest::newRow("hardware") << QByteArray() << true << true << gpu << 4 << 6 << true << gl;
    // Lowest version accepted. The "OpenGL 1.4" row below, also with framebuffer objects, expects
    // raster, which pins the limit between 1.4 and 1.5.
    QTest::newRow("hardware, OpenGL 1.5") << QByteArray() << true << true << QByteArray("Intel 945G") << 1 << 5 << true << gl;
    QTest::newRow("llvmpipe") << QByteArray() << true << true << llvmpipe << 4 << 5 << true << raster;
    QTest::newRow("softpipe") << QByteArray() << true << true << QByteArray("softpipe") << 3 << 3 << true << raster;
    QTest::newRow("swrast") << QByteArray() << true << true << QByteArray("Mesa X11 swrast") << 2 << 1 << true << raster;
    QTest::newRow("old Mesa software") << QByteArray() << true << true << QByteArray("Software Rasterizer") << 2 << 1 << true << raster;
    QTest::newRow("Windows GDI") << QByteArray() << true << true << QByteArray("GDI Generic") << 1 << 1 << false << raster;
    QTest::newRow("Microsoft Basic Render Driver")
        << QByteArray() << true << true << QByteArray("Microsoft Basic Render Driver") << 3 << 3 << true << raster;
    QTest::newRow("X server without direct rendering")
        << QByteArray() << false << false << QByteArray() << 0 << 0 << false << raster;
    // Forcing gl outweighs both the lack of direct rendering and a software renderer.
    QTest::newRow("forced gl without direct rendering")
        << QByteArray("gl") << false << true << llvmpipe << 4 << 5 << true << gl;
    // Forcing does not outweigh a missing capability. This row and the "OpenGL 1.1" and "no
    // framebuffer objects" ones each expect raster in spite of "gl".
    QTest::newRow("forced gl, no context") << QByteArray("gl") << true << false << QByteArray() << 0 << 0 << false << raster;
    // Framebuffer objects are reported here so that the version alone accounts for the refusal.
    QTest::newRow("forced gl, OpenGL 1.1") << QByteArray("gl") << true << true << QByteArray("GDI Generic") << 1 << 1
                                           << true << raster;
    QTest::newRow("forced gl, OpenGL 1.5") << QByteArray("gl") << true << true << gpu << 1 << 5 << true << gl;
    QTest::newRow("forced gl, no framebuffer objects")
        << QByteArray("gl") << true << true << llvmpipe << 2 << 1 << false << raster;
    QTest::newRow("no context") << QByteArray() << true << false << QByteArray() << 0 << 0 << false << raster;
    QTest::newRow("OpenGL 1.4") << QByteArray() << true << true << gpu << 1 << 4 << true << raster;
    QTest::newRow("no framebuffer objects") << QByteArray() << true << true << gpu << 2 << 1 << false << raster;
    QTest::newRow("forced gl over llvmpipe") << QByteArray("gl") << true << true << llvmpipe << 4 << 5 << true << gl;
    QTest::newRow("forced GL, any case") << QByteArray("GL") << true << true << llvmpipe << 4 << 5 << true << gl;
    QTest::newRow("forced raster over hardware") << QByteArray("raster") << true << true << gpu << 4 << 6 << true << raster;
    // The expected result is the one an empty setting gives for the same report: gl as in the
    // "hardware" row, and raster for llvmpipe in the next.
    QTest::newRow("unknown value chooses") << QByteArray("opengl") << true << true << gpu << 4 << 6 << true << gl;
    QTest::newRow("unknown value, llvmpipe") << QByteArray(" raster") << true << true << llvmpipe << 4 << 5 << true << raster;
}

void TestDisplayChoice::choose()
{
    QFETCH(QByteArray, forced);
    QFETCH(bool, dri);
    QFETCH(bool, context);
    QFETCH(QByteArray, renderer);
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(bool, fbo);
    QFETCH(DisplayChoice::Backend, expected);
    // roomForDriver is not set, so the rows that expect OpenGL also rely on a fresh Report
    // counting as having room; roomForOpenGL() shows that a false value refuses even forced gl.
    DisplayChoice::Report report;
    report.directRendering = dri;
    report.context = context;
    report.renderer = renderer;
    report.majorVersion = major;
    report.minorVersion = minor;
    report.framebufferObjects = fbo;
    QCOMPARE(DisplayChoice::choose(forced, report), expected);
}

void TestDisplayChoice::shortfall_data()
{
    QTest::addColumn<bool>("context");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<bool>("fbo");
    QTest::addColumn<QByteArray>("expected");
    // An empty text means nothing is lacking; probedHere() relies on that through isEmpty().
    QTest::newRow("enough") << true << 1 << 5 << true << QByteArray();
    // The version and the framebuffer objects fall short here too, but only the first reason is
    // given. Together with the next row this fixes the order: context, then version, then
    // framebuffer objects.
    QTest::newRow("no context") << false << 0 << 0 << false << QByteArray("no OpenGL context could be made");
    QTest::newRow("too old, also without objects") << true << 1 << 4 << false << QByteArray("OpenGL 1.4 is older than 1.5");
    QTest::newRow("Windows' own") << true << 1 << 1 << true << QByteArray("OpenGL 1.1 is older than 1.5");
    QTest::newRow("no framebuffer objects")
        << true << 2 << 1 << false << QByteArray("OpenGL 2.1 has no framebuffer objects");
}

void TestDisplayChoice::shortfall()
{
    QFETCH(bool, context);
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(bool, fbo);
    QFETCH(QByteArray, expected);
    DisplayChoice::Report report;
    report.context = context;
    report.majorVersion = major;
    report.minorVersion = minor;
    report.framebufferObjects = fbo;
    QCOMPARE(DisplayChoice::openGLShortfall(report), expected);
}

void TestDisplayChoice::roomForOpenGL_data()
{
    QTest::addColumn<qint64>("left");
    QTest::addColumn<qint64>("pixels");
    QTest::addColumn<bool>("room");
    // The room needed is a fixed part for the driver plus a part for each pixel. The rows are
    // built from the constants themselves, so they stay valid when either constant changes.
    const qint64 driver = DisplayChoice::OpenGLAddressSpace;
    const qint64 perPixel = DisplayChoice::OpenGLBytesPerPixel;
    // A negative value stands for no limit, unlike 0, which means that nothing is left.
    QTest::newRow("no limit") << qint64(-1) << qint64(7680 * 4320) << true;
    // With 0 pixels only the fixed part counts, and having exactly that much is enough.
    QTest::newRow("before the screens are known") << driver << qint64(0) << true;
    QTest::newRow("nothing left") << qint64(0) << qint64(0) << false;
    // The line grows with the windows: what leaves room at one size is short at the next.
    for (const QSize size : {QSize(1920, 1080), QSize(3840, 2160), QSize(7680, 4320)}) {
        const qint64 pixels = qint64(size.width()) * size.height();
        const QByteArray name = QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height());
        // The boundary is inclusive: 1920x1080 is 2,073,600 pixels, so the driver's part plus
        // perPixel times 2,073,600 bytes passes, and one byte less does not.
        QTest::newRow(name + ", just enough") << driver + perPixel * pixels << pixels << true;
        QTest::newRow(name + ", a byte short") << driver + perPixel * pixels - 1 << pixels << false;
    }
}

// Where the address-space limit leaves a driver no room, forced OpenGL is
// refused with its reason, as where no context can be made.
void TestDisplayChoice::roomForOpenGL()
{
    QFETCH(qint64, left);
    QFETCH(qint64, pixels);
    QFETCH(bool, room);
    QCOMPARE(DisplayChoice::roomForOpenGL(left, pixels), room);
    DisplayChoice::Report report;
    // Without room the context and framebuffer objects are missing as well, as after a probe that
    // was skipped. The text expected below is still the one about memory, so room has to be
    // checked before the context.
    report.roomForDriver = room;
    report.context = room;
    report.majorVersion = 4;
    report.minorVersion = 5;
    report.framebufferObjects = room;
    QCOMPARE(DisplayChoice::openGLShortfall(report),
             room ? QByteArray() : QByteArray("not enough memory for an OpenGL driver"));
    QCOMPARE(DisplayChoice::choose("gl", report), room ? DisplayChoice::OpenGL : DisplayChoice::Raster);
}

// Under a real limit (ulimit -v) that leaves less than a driver's room the
// probe makes no context: Mesa would crash in it. In a child process, whose
// limit it is.
void TestDisplayChoice::noProbeUnderATightLimit()
{
    const pid_t pid = ::fork();
    // The child leaves through _exit() on every path, so it runs neither the exit handlers nor the
    // rest of the tests it inherited. Its status tells the parent what happened: 0 as expected, 1
    // wrong report, 2 size unreadable, 3 limit not set.
    if (pid == 0) {
        long long pages = 0;
        FILE *statm = std::fopen("/proc/self/statm", "r");
        if (!statm || std::fscanf(statm, "%lld", &pages) != 1)
            ::_exit(2);
        // The first field of statm is the whole virtual size in pages, which is what RLIMIT_AS
        // counts: 50,000 pages of 4,096 bytes make 204,800,000 bytes.
        const rlim_t used = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE));
        // The limit covers what is already mapped, so the headroom of 200 MiB (209,715,200 bytes)
        // is added to it. That headroom must stay below what roomForOpenGL() asks for, or the
        // probe would go on to make a context.
        const struct rlimit limit = {used + (200 << 20), RLIM_INFINITY};
        if (::setrlimit(RLIMIT_AS, &limit) != 0)
            ::_exit(3);
        DisplayChoice::Report report;
        DisplayChoice::probeContext(&report);
        ::_exit(!report.roomForDriver && !report.context ? 0 : 1);
    }
    // A child that tries a context may hang on Qt's X connection, which
    // has no reading thread in it: it fails the test 20 s on.
    int status = 0;
    QElapsedTimer waited;
    waited.start();
    // With WNOHANG, waitpid() returns 0 while the child still runs, so this polls about every 10
    // ms until it ends or the time is up.
    while (::waitpid(pid, &status, WNOHANG) == 0 && waited.elapsed() < 20000)
        QThread::msleep(10);
    if (waited.elapsed() >= 20000) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        // QFAIL returns from the slot at once, so the child has to be killed and reaped before it.
        QFAIL("the probe tried a context");
    }
    // The exit status means something only after a normal exit; a child ended by a signal, as in a
    // driver crash, fails here first.
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
}

void TestDisplayChoice::usesX11_data()
{
    // Whether the X server is asked before Qt starts (for direct rendering,
    // and whether it can be opened at all).
    QTest::addColumn<QStringList>("environment"); // NAME=value
    QTest::addColumn<bool>("x11");
    const QString display = QStringLiteral("DISPLAY=:0");
    const QString compositor = QStringLiteral("WAYLAND_DISPLAY=wayland-0");
    QTest::newRow("X11 session") << QStringList{display, QStringLiteral("XDG_SESSION_TYPE=x11")} << true;
    QTest::newRow("bare X server") << QStringList{display} << true;
    // X11 is the answer when nothing points elsewhere, even without DISPLAY.
    QTest::newRow("no display named at all") << QStringList{} << true;
    QTest::newRow("Wayland compositor named") << QStringList{display, compositor} << false;
    QTest::newRow("Wayland session") << QStringList{display, QStringLiteral("XDG_SESSION_TYPE=wayland")} << false;
    // An explicit QT_QPA_PLATFORM outweighs the signs of a Wayland session.
    QTest::newRow("xcb asked for in a Wayland session")
        << QStringList{display, compositor, QStringLiteral("QT_QPA_PLATFORM=xcb")} << true;
    QTest::newRow("xcb with options") << QStringList{display, QStringLiteral("QT_QPA_PLATFORM=xcb:nograb")} << true;
    QTest::newRow("wayland asked for") << QStringList{display, QStringLiteral("QT_QPA_PLATFORM=wayland")} << false;
    // A list with a fallback does not count as X11, even with xcb first, whereas options after a
    // colon do no harm.
    QTest::newRow("xcb, then wayland") << QStringList{display, QStringLiteral("QT_QPA_PLATFORM=xcb;wayland")} << false;
    QTest::newRow("offscreen") << QStringList{display, QStringLiteral("QT_QPA_PLATFORM=offscreen")} << false;
    QTest::newRow("empty values count as unset")
        << QStringList{display, QStringLiteral("WAYLAND_DISPLAY="), QStringLiteral("QT_QPA_PLATFORM=")} << true;
}

void TestDisplayChoice::usesX11()
{
    QFETCH(QStringList, environment);
    QFETCH(bool, x11);
    QProcessEnvironment given;
    // The split is at the first '=' only, so "A=b=c" would give "A" and "b=c", and
    // "WAYLAND_DISPLAY=" inserts an empty value. The variables of the test's own process play no
    // part.
    for (const QString &variable : environment)
        given.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    QCOMPARE(DisplayChoice::usesX11(given), x11);
}

void TestDisplayChoice::probedHere()
{
    // This machine's OpenGL as a context reports it; ctest also runs this
    // under the Mesa overrides that make an old OpenGL without framebuffer
    // objects, and with indirect rendering.
    DisplayChoice::Report report;
    DisplayChoice::probeContext(&report);
    // Logged before the checks, so that a failing run still shows what was found.
    qInfo() << "context" << report.context << report.renderer << report.majorVersion << report.minorVersion
            << "FBO" << report.framebufferObjects << "max texture" << report.maxTextureSize << report.maxViewport;
    if (qEnvironmentVariable("MESA_GL_VERSION_OVERRIDE") == QLatin1String("1.4")) {
        QVERIFY(report.context);
        QCOMPARE(report.majorVersion, 1);
        QCOMPARE(report.minorVersion, 4);
        QVERIFY(!report.framebufferObjects);
    } else if (qEnvironmentVariableIsSet("LIBGL_ALWAYS_INDIRECT")) {
        // Any one of the three is enough: a 1.4 context with framebuffer objects passes, a 2.1
        // context with them does not.
        QVERIFY(!report.context || !report.framebufferObjects || report.majorVersion < 2);
    } else if (report.context && DisplayChoice::isSoftwareRenderer(report.renderer)) {
        // The software rasteriser of the test machines: a full OpenGL.
        QVERIFY(report.framebufferObjects);
        // Sizes are checked only for a software renderer; those of real hardware are merely
        // logged.
        QVERIFY(report.maxTextureSize >= 4096);
        QVERIFY(report.maxViewport.width() >= 4096);
    }
    // Whichever branch ran above, the automatic choice must agree with the report: OpenGL for a
    // hardware renderer without shortfall, raster otherwise. Under the 1.4 override the shortfall
    // is not empty, so raster is expected.
    if (report.context && !DisplayChoice::isSoftwareRenderer(report.renderer)
        && DisplayChoice::openGLShortfall(report).isEmpty()) {
        QCOMPARE(DisplayChoice::choose(QByteArray(), report), DisplayChoice::OpenGL);
    } else {
        QCOMPARE(DisplayChoice::choose(QByteArray(), report), DisplayChoice::Raster);
    }
}

// The class is defined in this source file, so its moc output is included below, after the full
// definition it needs.
QTEST_MAIN(TestDisplayChoice)
#include "tst_displaychoice.moc"
