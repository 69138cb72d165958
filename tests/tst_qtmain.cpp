// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "app/qtmain.h"
#include "app/screencover.h"
#include "otherclient.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtTest>
#include <functional>

using Input = std::function<void(QtMain *)>;
Q_DECLARE_METATYPE(Input)

class TestQtMain : public QObject
{
    Q_OBJECT

private slots:
    void input_data();
    void input();
    void keyWithTheFocusElsewhere();
    void windowPerScreen();
    void noScreensNoWindows();
    void windowFollowsItsScreen();
    void windowGoesWithItsScreen();

private:
    static bool quits(QtMain *window, const Input &input);
};

// Runs the application's own event loop, as main() does: quit() ends it with
// 0; a loop still running once the input has been delivered is ended with 1.
// (A nested QEventLoop would not do: after one quit() it refuses to start
// until QCoreApplication::exec() runs again.)
bool TestQtMain::quits(QtMain *window, const Input &input)
{
    QTimer::singleShot(0, window, [&] {
        input(window);
        QTimer::singleShot(0, window, [] { QCoreApplication::exit(1); });
    });
    return QCoreApplication::exec() == 0;
}

static void moves(QtMain *window, int count)
{
    for (int i = 0; i < count; ++i)
        QTest::mouseMove(window->windowHandle(), QPoint(10 + i, 20 + 2 * i));
}

void TestQtMain::input_data()
{
    QTest::addColumn<Input>("input");
    QTest::addColumn<bool>("quits");
    QTest::newRow("key press") << Input([](QtMain *w) { QTest::keyPress(w, Qt::Key_A); }) << true;
    QTest::newRow("modifier key") << Input([](QtMain *w) { QTest::keyPress(w, Qt::Key_Shift); }) << true;
    QTest::newRow("left click") << Input([](QtMain *w) { QTest::mousePress(w, Qt::LeftButton); }) << true;
    QTest::newRow("right click") << Input([](QtMain *w) { QTest::mousePress(w, Qt::RightButton); }) << true;
    QTest::newRow("double click") << Input([](QtMain *w) {
        QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(w->mapToGlobal(QPoint(5, 5))),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    }) << true;
    QTest::newRow("eleven moves") << Input([](QtMain *w) { moves(w, 11); }) << false;
    QTest::newRow("twelve moves") << Input([](QtMain *w) { moves(w, 12); }) << true;
    QTest::newRow("key release") << Input([](QtMain *w) { QTest::keyRelease(w, Qt::Key_A); }) << false;
    QTest::newRow("mouse release") << Input([](QtMain *w) { QTest::mouseRelease(w, Qt::LeftButton); }) << false;
    QTest::newRow("wheel") << Input([](QtMain *w) {
        QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &event);
    }) << false;
}

void TestQtMain::input()
{
    QFETCH(Input, input);
    QFETCH(bool, quits);
    QtMain window;
    window.resize(120, 80);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.cursor().shape(), Qt::BlankCursor);
    QVERIFY(window.hasMouseTracking());
    QCOMPARE(TestQtMain::quits(&window, input), quits);
}

namespace {

xcb_window_t focusOf(const OtherClient &client)
{
    xcb_get_input_focus_reply_t *reply
        = xcb_get_input_focus_reply(client.connection(), xcb_get_input_focus(client.connection()), nullptr);
    const xcb_window_t focus = reply ? reply->focus : xcb_window_t(XCB_WINDOW_NONE);
    std::free(reply);
    return focus;
}

} // namespace

// Without a window manager nothing gives the saver the keyboard: the
// terminal it was started from keeps it, and a key would go there, unless the
// saver takes the focus. The key is sent as the server sends one, to the
// window that has the focus.
void TestQtMain::keyWithTheFocusElsewhere()
{
    const OtherClient terminal;
    QVERIFY(terminal.isValid());
    xcb_connection_t *connection = terminal.connection();
    const xcb_window_t window = terminal.createWindow(terminal.root(), 200, 100);
    xcb_map_window(connection, window);
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    terminal.sync();
    QCOMPARE(focusOf(terminal), window);

    const ScreenCover cover({QGuiApplication::primaryScreen()});
    QtMain *saver = cover.windows().value(0);
    QVERIFY(QTest::qWaitForWindowExposed(saver));
    QTRY_VERIFY(focusOf(terminal) != window);

    QTimer::singleShot(0, saver, [&] {
        xcb_key_press_event_t key = {};
        key.response_type = XCB_KEY_PRESS;
        key.detail = 38; // "a" in the X server's default map
        key.time = XCB_CURRENT_TIME;
        key.root = terminal.root();
        key.event = focusOf(terminal);
        key.same_screen = 1;
        xcb_send_event(connection, 0, XCB_SEND_EVENT_DEST_ITEM_FOCUS, XCB_EVENT_MASK_KEY_PRESS,
                       reinterpret_cast<const char *>(&key));
        terminal.sync();
    });
    // A watchdog only: the key ends the loop as soon as it arrives.
    QTimer::singleShot(20000, saver, [] { QCoreApplication::exit(1); });
    QCOMPARE(QCoreApplication::exec(), 0);
}

// Two distinct screens, or a skip: the X server of a plain test run has one.
// tst_qtmain_two_screens runs this program on an X server with two separate
// screens (VORLUNA_TEST_SCREENS=2), where a skip would hide a fault.
static QList<QScreen *> twoScreens()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.size() < 2 && qEnvironmentVariableIntValue("VORLUNA_TEST_SCREENS") < 2)
        return {};
    return screens.mid(0, 2);
}

// Each window on its own screen, with that screen's geometry. On separate X
// screens both geometries start at (0, 0), so only the window's screen tells
// them apart.
void TestQtMain::windowPerScreen()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    const ScreenCover cover(screens);
    const QList<QtMain *> windows = cover.windows();
    QCOMPARE(windows.size(), screens.size());
    for (int i = 0; i < windows.size(); ++i) {
        QVERIFY(QTest::qWaitForWindowExposed(windows.at(i)));
        QVERIFY(windows.at(i)->isFullScreen());
        QCOMPARE(windows.at(i)->windowHandle()->screen(), screens.at(i));
        QCOMPARE(windows.at(i)->geometry(), screens.at(i)->geometry());
    }
}

void TestQtMain::noScreensNoWindows()
{
    QVERIFY(ScreenCover({}).windows().isEmpty());
}

// The screen's signals stand in for the server's: Xvfb changes no screen.
// (The end-to-end test two_monitors changes real ones.)
void TestQtMain::windowFollowsItsScreen()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    const ScreenCover cover({screen});
    QtMain *window = cover.windows().value(0);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QRect moved(screen->geometry().topLeft() + QPoint(30, 20), QSize(320, 240));
    emit screen->geometryChanged(moved);
    QCOMPARE(window->geometry(), moved);
    emit screen->geometryChanged(screen->geometry());
    QCOMPARE(window->geometry(), screen->geometry());
}

// A removed screen's window is hidden at once and deleted soon after, and
// the other screen's window stays; with the last window gone, the event loop
// ends with 0, as on the user's return. The second screen goes first, so a
// removal that takes the wrong window shows.
void TestQtMain::windowGoesWithItsScreen()
{
    const QList<QScreen *> screens = twoScreens();
    if (screens.isEmpty())
        QSKIP("one screen here; tst_qtmain_two_screens runs this on two");
    QCOMPARE(screens.size(), 2);
    QVERIFY(screens.at(0) != screens.at(1));
    ScreenCover cover(screens);
    const QList<QtMain *> windows = cover.windows();
    QVERIFY(QTest::qWaitForWindowExposed(windows.at(0)));
    QVERIFY(QTest::qWaitForWindowExposed(windows.at(1)));
    const QPointer<QtMain> first = windows.at(0);
    const QPointer<QtMain> second = windows.at(1);

    emit qGuiApp->screenRemoved(screens.at(1));
    QVERIFY(!second->isVisible());
    QVERIFY(first->isVisible());
    QCOMPARE(cover.windows(), QList<QtMain *>{first});
    QTRY_VERIFY(second.isNull());

    QTimer::singleShot(0, &cover, [&screens] {
        emit qGuiApp->screenRemoved(screens.at(0));
        QTimer::singleShot(0, qGuiApp, [] { QCoreApplication::exit(1); });
    });
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(cover.windows().isEmpty());
    QTRY_VERIFY(first.isNull());
}

QTEST_MAIN(TestQtMain)
#include "tst_qtmain.moc"
