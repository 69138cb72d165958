// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "preview/hostwindow.h"

#include <QtTest>
#include <cstdlib>
#include <xcb/xcb.h>

// The X11 host-window layer against a real X server: windows are made here
// on a connection of the test's own, as another program would make them; the
// layer speaks through the application's, Qt's.
class TestHostWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void embed();
    void refusesHost_data();
    void refusesHost();
    void visibility();
    void badHandles_data();
    void badHandles();

private:
    xcb_window_t createWindow(xcb_window_t parent, int width, int height, int border = 0,
                              uint16_t windowClass = XCB_WINDOW_CLASS_INPUT_OUTPUT);
    xcb_window_t parentOf(xcb_window_t window);
    void sync();

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
};

void TestHostWindow::initTestCase()
{
    int screenNumber = 0;
    m_connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(m_connection))
        QSKIP("no X display to test against");
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    m_root = screens.data->root;
}

void TestHostWindow::cleanupTestCase()
{
    xcb_disconnect(m_connection);
}

xcb_window_t TestHostWindow::createWindow(xcb_window_t parent, int width, int height, int border,
                                          uint16_t windowClass)
{
    const xcb_window_t window = xcb_generate_id(m_connection);
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, parent, 10, 20, uint16_t(width),
                      uint16_t(height), uint16_t(border), windowClass, XCB_COPY_FROM_PARENT, 0, nullptr);
    sync();
    return window;
}

xcb_window_t TestHostWindow::parentOf(xcb_window_t window)
{
    xcb_query_tree_reply_t *tree
        = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr);
    const xcb_window_t parent = tree ? tree->parent : xcb_window_t(XCB_WINDOW_NONE);
    std::free(tree);
    return parent;
}

// Every request so far has been carried out by the server.
void TestHostWindow::sync()
{
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

void TestHostWindow::embed()
{
    // The border lies outside the client area and must not count in its size.
    const xcb_window_t host = createWindow(m_root, 152, 112, 7);
    const xcb_window_t child = createWindow(m_root, 30, 40);
    const HostWindow window(host);

    QVERIFY(window.embed(child));
    QCOMPARE(parentOf(child), host);
    xcb_get_geometry_reply_t *geometry
        = xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, child), nullptr);
    QVERIFY(geometry);
    QCOMPARE(QPoint(geometry->x, geometry->y), QPoint(0, 0));
    std::free(geometry);

    HostWindow::Size size;
    QVERIFY(window.clientSize(&size));
    QCOMPARE(QSize(size.width, size.height), QSize(152, 112));
    xcb_destroy_window(m_connection, host);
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
    const xcb_window_t host = root ? m_root : createWindow(m_root, 50, 50, 0, XCB_WINDOW_CLASS_INPUT_ONLY);
    const xcb_window_t frame = createWindow(m_root, 60, 60);
    const xcb_window_t child = createWindow(frame, 30, 40);
    QVERIFY(!HostWindow(host).embed(child));
    QCOMPARE(parentOf(child), frame);
    if (!root)
        xcb_destroy_window(m_connection, host);
    xcb_destroy_window(m_connection, frame);
}

// Visible means mapped itself: a host inside an unmapped ancestor (the
// settings window minimised, or on another workspace; here two levels up, as
// a window manager's frame holds the dialog) stays visible, and the view with
// it; only the host's own unmapping or its end ends the view.
void TestHostWindow::visibility()
{
    const xcb_window_t frame = createWindow(m_root, 200, 200);
    const xcb_window_t dialog = createWindow(frame, 150, 150);
    const xcb_window_t host = createWindow(dialog, 100, 100);
    xcb_map_window(m_connection, dialog);
    const HostWindow window(host);
    QVERIFY(!window.isVisible());

    xcb_map_window(m_connection, host);
    sync();
    QVERIFY2(window.isVisible(), "mapped inside an unmapped frame");
    xcb_map_window(m_connection, frame);
    sync();
    QVERIFY(window.isVisible());
    xcb_unmap_window(m_connection, frame);
    sync();
    QVERIFY2(window.isVisible(), "frame unmapped (minimised)");
    xcb_map_window(m_connection, frame);
    sync();
    QVERIFY2(window.isVisible(), "frame mapped again (restored)");
    xcb_unmap_window(m_connection, host);
    sync();
    QVERIFY2(!window.isVisible(), "hidden");
    xcb_unmap_window(m_connection, frame);
    sync();
    QVERIFY2(!window.isVisible(), "hidden, its frame unmapped too");
    xcb_map_window(m_connection, frame);
    xcb_map_window(m_connection, host);
    sync();
    QVERIFY(window.isVisible());
    xcb_destroy_window(m_connection, frame);
    sync();
    QVERIFY2(!window.isVisible(), "destroyed with its parent");
}

void TestHostWindow::badHandles_data()
{
    QTest::addColumn<quint64>("handle");
    // A window that existed once: its id names nothing now.
    const xcb_window_t gone = createWindow(m_root, 10, 10);
    xcb_map_window(m_connection, gone);
    xcb_destroy_window(m_connection, gone);
    sync();
    // A live, mapped window whose id a wider handle must not alias.
    const xcb_window_t live = createWindow(m_root, 10, 10);
    xcb_map_window(m_connection, live);
    sync();

    QTest::newRow("null") << quint64(0);
    QTest::newRow("destroyed window") << quint64(gone);
    QTest::newRow("largest 32-bit") << quint64(0xffffffffu);
    if (sizeof(HostWindow::Handle) > 4)
        QTest::newRow("wider than 32 bits") << (quint64(1) << 32 | live);
}

void TestHostWindow::badHandles()
{
    QFETCH(quint64, handle);
    const xcb_window_t child = createWindow(m_root, 30, 40);
    const HostWindow window{HostWindow::Handle(handle)};

    QVERIFY(!window.embed(child));
    QCOMPARE(parentOf(child), m_root);
    HostWindow::Size size{3, 4};
    QVERIFY(!window.clientSize(&size));
    QCOMPARE(QSize(size.width, size.height), QSize(3, 4));
    QVERIFY(!window.isVisible());
    xcb_destroy_window(m_connection, child);
}

QTEST_MAIN(TestHostWindow)
#include "tst_hostwindow.moc"
