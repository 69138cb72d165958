// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "preview/qtpreview.h"
#include "app/mode.h"

#include <QCoreApplication>
#include <QString>
#include <QtMath>

QtPreview::QtPreview(const QString &host, QWidget *parent)
    : QtFractal(parent)
    , m_host(hostHandle(host))
{
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    // Sized before its native window exists, so that the window is made at
    // the host's size rather than at Qt's default one (which the server might
    // report back after the resize and Qt then apply).
    HostWindow::Size client;
    m_host.clientSize(&client);
    fillHost(client);
    // winId() creates the native window, still unshown (on X11 it ends in a
    // round trip, so the window exists on the server before the layer's own
    // connection reparents it). Embedded now, it is never mapped as a
    // top-level window of its own. Qt is not told of the new parent and keeps
    // treating the window as top-level.
    m_embedded = m_host.embed(winId());
    // A view that is not embedded takes an empty size, 0 x 0: Qt never maps
    // an empty window, so nothing stray shows until the first timer tick, the
    // watch's, ends the program.
    // Sized again now that the window's screen, and with it the device pixel
    // ratio, is known.
    fillHost(m_embedded ? client : HostWindow::Size());
    startTimer(1000, Qt::CoarseTimer);
}

HostWindow::Handle QtPreview::hostHandle(const QString &host)
{
    return hostHandleFromText(host);
}

QSize QtPreview::unitsFor(const HostWindow::Size &hostSize) const
{
    // The host's size is in device pixels, the widget's in its own units: at
    // a scale factor of 2 the view is half as many units wide. Rounded up, so
    // a host of an odd size is covered to its last pixel (the host clips).
    const qreal ratio = devicePixelRatioF();
    return QSize(qCeil(hostSize.width / ratio), qCeil(hostSize.height / ratio));
}

void QtPreview::fillHost(const HostWindow::Size &hostSize)
{
    // Always with the position: Qt believes the window top-level and reads its
    // position back relative to the root, so a bare resize would move the
    // view away from the host's corner.
    setGeometry(QRect(QPoint(0, 0), unitsFor(hostSize)));
}

void QtPreview::timerEvent(QTimerEvent *event)
{
    QtFractal::timerEvent(event);
    // Every tick watches, the 100 ms refresh ticks included, so a closed
    // settings page ends the preview within about a tenth of a second.
    if (!m_embedded || !m_host.isVisible()) {
        QCoreApplication::quit();
        return;
    }
#ifndef Q_OS_WIN
    // The view's own size is compared too: Qt may apply a size the server
    // reported for the window before the view's first resize reached it.
    HostWindow::Size client;
    if (m_host.clientSize(&client) && size() != unitsFor(client))
        fillHost(client);
#endif
}
