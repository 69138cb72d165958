// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "preview/qtpreview.h"
#include "render/fractalview.h"
#include "render/qtfractal.h"
#include "render/qtrasterfractal.h"
#include "otherclient.h"
#include "viewframes.h"

#include <QApplication>
#include <QOpenGLContext>
#include <QtMath>
#include <QtTest>
#include <cstdlib>

// The views at a scale factor of 2, as on a HiDPI laptop: the picture is
// computed at the device's pixels, not stretched from half as many, and an
// embedded view turns its host's size (device pixels) into its own units.
class TestScaling : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void previewFillsHost_data();
    void previewFillsHost();

private:
    QRect childGeometry(xcb_window_t host);

    OtherClient m_x;
};

void TestScaling::initTestCase()
{
    QCOMPARE(qApp->devicePixelRatio(), 2.0);
    if (!m_x.isValid())
        QSKIP("no X display to test against");
}

// The geometry of the host's only child, in device pixels, relative to the host.
QRect TestScaling::childGeometry(xcb_window_t host)
{
    xcb_query_tree_reply_t *tree
        = xcb_query_tree_reply(m_x.connection(), xcb_query_tree(m_x.connection(), host), nullptr);
    if (!tree)
        return QRect();
    QRect rect;
    if (xcb_query_tree_children_length(tree) == 1) {
        xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(
            m_x.connection(), xcb_get_geometry(m_x.connection(), xcb_query_tree_children(tree)[0]), nullptr);
        if (geometry)
            rect = QRect(geometry->x, geometry->y, geometry->width, geometry->height);
        std::free(geometry);
    }
    std::free(tree);
    return rect;
}

void TestScaling::previewFillsHost_data()
{
    QTest::addColumn<QSize>("first");
    QTest::addColumn<QSize>("second");
    QTest::newRow("grows") << QSize(152, 112) << QSize(300, 186);
    QTest::newRow("shrinks") << QSize(300, 186) << QSize(96, 60);
    // Half of an odd size is rounded up: the view covers the host to its last
    // pixel, and the host clips the one past it.
    QTest::newRow("odd sizes") << QSize(151, 111) << QSize(77, 33);
}

void TestScaling::previewFillsHost()
{
    QFETCH(QSize, first);
    QFETCH(QSize, second);
    const xcb_window_t host = m_x.createWindow(m_x.root(), first.width(), first.height());
    xcb_map_window(m_x.connection(), host);
    m_x.sync();
    const auto logical = [](const QSize &device) {
        return QSize(qCeil(device.width() / 2.0), qCeil(device.height() / 2.0));
    };

    // The view goes before its host, as the program deletes it before the
    // host's owner destroys the host.
    QScopedPointer<QtPreview> owner(new QtPreview(QString::number(host)));
    QtPreview &preview = *owner;
    QCOMPARE(preview.size(), logical(first));
    preview.show();
    QTRY_COMPARE(childGeometry(host), QRect(QPoint(0, 0), logical(first) * 2));

    // A size the window gets behind the view's back (as when the server
    // reports a size Qt then applies) is undone.
    xcb_query_tree_reply_t *tree
        = xcb_query_tree_reply(m_x.connection(), xcb_query_tree(m_x.connection(), host), nullptr);
    QVERIFY(tree && xcb_query_tree_children_length(tree) == 1);
    const uint32_t wrong[] = {40, 30};
    xcb_configure_window(m_x.connection(), xcb_query_tree_children(tree)[0],
                         XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, wrong);
    std::free(tree);
    m_x.sync();
    QTRY_COMPARE(childGeometry(host), QRect(QPoint(0, 0), logical(first) * 2));

    const uint32_t size[] = {uint32_t(second.width()), uint32_t(second.height())};
    xcb_configure_window(m_x.connection(), host, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    m_x.sync();
    QTRY_COMPARE(preview.size(), logical(second));
    // Still at the host's corner: Qt places what it takes for a top-level window.
    QTRY_COMPARE(childGeometry(host), QRect(QPoint(0, 0), logical(second) * 2));
    QCOMPARE(preview.view()->widget()->size(), logical(second));
    auto *glView = qobject_cast<QtFractal *>(preview.view()->widget());
    if (glView && glView->context() && glView->context()->isValid())
        QCOMPARE(glView->grabFramebuffer().size(), logical(second) * 2);
    owner.reset();
    // Qt's connection destroys the view's window when it next flushes.
    QTRY_VERIFY(childGeometry(host).isNull());
    xcb_destroy_window(m_x.connection(), host);
    m_x.sync();
}

int main(int argc, char *argv[])
{
    // Before the application exists: Qt reads it once, at start.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestScaling test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scaling.moc"
