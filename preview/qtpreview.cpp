#include "preview/qtpreview.h"

#include <QCoreApplication>
#include <QString>

QtPreview::QtPreview(const QString &host, QWidget *parent)
    : QtFractal(parent)
    , m_host(host.toUInt(nullptr, 10))
{
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    // winId() creates the native window, still unshown (on X11 it ends in a
    // round trip, so the window exists on the server before the layer's own
    // connection reparents it). Embedded now, it is never mapped as a
    // top-level window of its own. Qt is not told of the new parent and keeps
    // treating the window as top-level; it reparents a window only when asked
    // to, and the view is placed once, here, so nothing moves it back.
    m_host.embed(winId());
    // A host whose size cannot be read is a null or stale handle. The view
    // then takes an empty size, 0 x 0: Qt never maps an empty window, so
    // nothing stray shows until the first timer tick, the watch's, ends the
    // program.
    HostWindow::Size client;
    m_host.clientSize(&client);
    move(0, 0);
    resize(client.width, client.height);
    startTimer(1000, Qt::CoarseTimer);
}

void QtPreview::timerEvent(QTimerEvent *event)
{
    QtFractal::timerEvent(event);
    // Every tick watches, the 100 ms refresh ticks included, so a closed
    // settings page ends the preview within about a tenth of a second.
    if (!m_host.isVisible())
        QCoreApplication::quit();
}
