// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "preview/qtpreview.h"

#include "pure/mode.h"
#include "render/displaychoice.h"
#include "render/fractalview.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimerEvent>
#include <QString>
#include <QtMath>

QtPreview::QtPreview(const QString &host, QWidget *parent)
    : FractalWindow(parent)
    , m_host(hostHandleFromText(host))
{
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    // The host's window belongs to another program and may go at any moment.
    HostWindow::quietenGoneHostErrors();
    // Sized before its native window exists, so that the window is made at
    // the host's size rather than at Qt's default one (which the server might
    // report back after the resize and Qt then apply).
    HostWindow::Size client;
    m_host.clientSize(&client);
    fillHost(client);
    // winId() creates the native window, still unshown. Embedded now, it is
    // never mapped as a top-level window of its own. Qt is not told of the new parent and keeps
    // treating the window as top-level.
    m_embedded = m_host.embed(winId());
    makeBlackUnderneath();
    // A view that is not embedded takes an empty size, 0 x 0: Qt never maps
    // an empty window, so nothing stray shows until the first timer tick, the
    // watch's, ends the program.
    // Sized again now that the window's screen, and with it the device pixel
    // ratio, is known.
    fillHost(m_embedded ? client : HostWindow::Size());
    // The one-second watch asks the view for a frame as well, beside the
    // pipeline's own 100 ms refresh. The host is watched at that pace too,
    // so a closed settings page ends the preview within about a tenth of a
    // second.
    m_watchTimer.start(1000, Qt::CoarseTimer, this);
    m_pollTimer.start(100, Qt::CoarseTimer, this);
}

QSize QtPreview::unitsFor(const HostWindow::Size &hostSize) const
{
    // The host's size is in device pixels, the widget's in its own units: at
    // a scale factor of 2 the view is half as many units wide. Rounded up, so
    // a host of an odd size is covered to its last pixel (the host clips).
    // No larger than the desktop, though: a host beyond it (X allows 32767
    // pixels a side) is covered from its corner as far as any screen could
    // show it. Every frame is drawn and sent whole, so a view of the host's
    // size would cost gigabytes, and seconds a frame, for pixels nobody sees.
    const qreal ratio = devicePixelRatioF();
    QSize largest(DisplayChoice::MaxWindowSide, DisplayChoice::MaxWindowSide);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        largest = largest.boundedTo(screen->virtualSize() * ratio);
    const int width = qMin(hostSize.width, largest.width());
    const int height = qMin(hostSize.height, largest.height());
    return QSize(qCeil(width / ratio), qCeil(height / ratio));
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
    QWidget::timerEvent(event);
    if (event->timerId() == m_watchTimer.timerId())
        view()->requestFrame();
    if (!m_embedded || !m_host.isVisible()) {
        QCoreApplication::quit();
        return;
    }
    if (!HostWindow::followsSize())
        return;
    // The view's own size is compared too: Qt may apply a size the window
    // system reported for the window before the view's first resize reached it.
    HostWindow::Size client;
    if (m_host.clientSize(&client) && size() != unitsFor(client))
        fillHost(client);
}
