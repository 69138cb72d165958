// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "preview/hostwindow.h"
#include "otherclient.h"

#include <QtTest>
#include <cstdlib>

// The X11 host-window layer against a real X server: windows are made here
// on a connection of the test's own, as another program would make them; the
// layer speaks through the application's, Qt's.
class TestHostWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void embed();
    void refusesHost_data();
    void refusesHost();
    void visibility();
    void badHandles_data();
    void badHandles();

private:
    xcb_window_t parentOf(xcb_window_t window);

    OtherClient m_x;
};

void TestHostWindow::initTestCase()
{
    if (!m_x.isValid())
        QSKIP("no X display to test against");
}

xcb_window_t TestHostWindow::parentOf(xcb_window_t window)
{
    xcb_query_tree_reply_t *tree
        = xcb_query_tree_reply(m_x.connection(), xcb_query_tree(m_x.connection(), window), nullptr);
    const xcb_window_t parent = tree ? tree->parent : xcb_window_t(XCB_WINDOW_NONE);
    std::free(tree);
    return parent;
}

void TestHostWindow::embed()
{
    // The border lies outside the client area and must not count in its size.
    const xcb_window_t host = m_x.createWindow(m_x.root(), 152, 112, 7);
    const xcb_window_t child = m_x.createWindow(m_x.root(), 30, 40);
    const HostWindow window(host);

    QVERIFY(window.embed(child));
    QCOMPARE(parentOf(child), host);
    xcb_get_geometry_reply_t *geometry
        = xcb_get_geometry_reply(m_x.connection(), xcb_get_geometry(m_x.connection(), child), nullptr);
    QVERIFY(geometry);
    QCOMPARE(QPoint(geometry->x, geometry->y), QPoint(0, 0));
    std::free(geometry);

    HostWindow::Size size;
    QVERIFY(window.clientSize(&size));
    QCOMPARE(QSize(size.width, size.height), QSize(152, 112));
    xcb_destroy_window(m_x.connection(), host);
}

// Windows that exist but cannot hold the view: an input-only window has no
// pixels, and the root is always visible, so nothing would end a view in it.
void TestHostWindow::refusesHost_data()
{
    QTest::addColumn<bool>("root");
    QTest::newRow("input-only window") << false;
    QTest::newRow("root window") << true;
}

void TestHostWindow::refusesHost()
{
    QFETCH(bool, root);
    const xcb_window_t host
        = root ? m_x.root() : m_x.createWindow(m_x.root(), 50, 50, 0, XCB_WINDOW_CLASS_INPUT_ONLY);
    const xcb_window_t frame = m_x.createWindow(m_x.root(), 60, 60);
    const xcb_window_t child = m_x.createWindow(frame, 30, 40);
    QVERIFY(!HostWindow(host).embed(child));
    QCOMPARE(parentOf(child), frame);
    if (!root)
        xcb_destroy_window(m_x.connection(), host);
    xcb_destroy_window(m_x.connection(), frame);
}

// Visible means mapped itself: a host inside an unmapped ancestor (the
// settings window minimised, or on another workspace; here two levels up, as
// a window manager's frame holds the dialog) stays visible, and the view with
// it; only the host's own unmapping or its end ends the view.
void TestHostWindow::visibility()
{
    const xcb_window_t frame = m_x.createWindow(m_x.root(), 200, 200);
    const xcb_window_t dialog = m_x.createWindow(frame, 150, 150);
    const xcb_window_t host = m_x.createWindow(dialog, 100, 100);
    xcb_map_window(m_x.connection(), dialog);
    const HostWindow window(host);
    QVERIFY(!window.isVisible());

    xcb_map_window(m_x.connection(), host);
    m_x.sync();
    QVERIFY2(window.isVisible(), "mapped inside an unmapped frame");
    xcb_map_window(m_x.connection(), frame);
    m_x.sync();
    QVERIFY(window.isVisible());
    xcb_unmap_window(m_x.connection(), frame);
    m_x.sync();
    QVERIFY2(window.isVisible(), "frame unmapped (minimised)");
    xcb_map_window(m_x.connection(), frame);
    m_x.sync();
    QVERIFY2(window.isVisible(), "frame mapped again (restored)");
    xcb_unmap_window(m_x.connection(), host);
    m_x.sync();
    QVERIFY2(!window.isVisible(), "hidden");
    xcb_unmap_window(m_x.connection(), frame);
    m_x.sync();
    QVERIFY2(!window.isVisible(), "hidden, its frame unmapped too");
    xcb_map_window(m_x.connection(), frame);
    xcb_map_window(m_x.connection(), host);
    m_x.sync();
    QVERIFY(window.isVisible());
    xcb_destroy_window(m_x.connection(), frame);
    m_x.sync();
    QVERIFY2(!window.isVisible(), "destroyed with its parent");
}

void TestHostWindow::badHandles_data()
{
    QTest::addColumn<quint64>("handle");
    // A window that existed once: its id names nothing now.
    const xcb_window_t gone = m_x.createWindow(m_x.root(), 10, 10);
    xcb_map_window(m_x.connection(), gone);
    xcb_destroy_window(m_x.connection(), gone);
    m_x.sync();
    // A live, mapped window whose id a wider handle must not alias.
    const xcb_window_t live = m_x.createWindow(m_x.root(), 10, 10);
    xcb_map_window(m_x.connection(), live);
    m_x.sync();

    QTest::newRow("null") << quint64(0);
    QTest::newRow("destroyed window") << quint64(gone);
    QTest::newRow("largest 32-bit") << quint64(0xffffffffu);
    if (sizeof(HostWindow::Handle) > 4)
        QTest::newRow("wider than 32 bits") << (quint64(1) << 32 | live);
}

void TestHostWindow::badHandles()
{
    QFETCH(quint64, handle);
    const xcb_window_t child = m_x.createWindow(m_x.root(), 30, 40);
    const HostWindow window{HostWindow::Handle(handle)};

    QVERIFY(!window.embed(child));
    QCOMPARE(parentOf(child), m_x.root());
    HostWindow::Size size{3, 4};
    QVERIFY(!window.clientSize(&size));
    QCOMPARE(QSize(size.width, size.height), QSize(3, 4));
    QVERIFY(!window.isVisible());
    xcb_destroy_window(m_x.connection(), child);
}

QTEST_MAIN(TestHostWindow)
#include "tst_hostwindow.moc"
