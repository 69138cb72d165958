// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "app/screencover.h"

#include "app/qtmain.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

ScreenCover::ScreenCover(const QList<QScreen *> &screens, QObject *parent)
    : QObject(parent)
{
    for (QScreen *screen : screens) {
        QSharedPointer<QtMain> window(new QtMain);
        m_covers.append({screen, window});
        // Separate X screens (a root window each, not one virtual desktop)
        // all start at (0, 0): the geometry alone would put every window on
        // the first. The native window is made now, unshown, and moved to its
        // screen before anything is drawn into it.
        window->winId();
        window->windowHandle()->setScreen(screen);
        window->setGeometry(screen->geometry());
        // As showFullScreen(), but the activation that it asks for is asked
        // only where the platform grants it: on X11 without a window manager
        // it gives the keyboard to the window; Wayland's compositor gives it
        // itself, and Qt warns that it cannot be asked for.
        window->setWindowState(window->windowState() | Qt::WindowFullScreen);
        window->show();
        if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
            window->activateWindow();
        // Without a window manager nothing else moves a full-screen window
        // when its monitor changes mode or place (RandR).
        QtMain *view = window.data();
        connect(screen, &QScreen::geometryChanged, view, [view](const QRect &geometry) {
            view->setGeometry(geometry);
        });
    }
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &ScreenCover::removeScreen);
}

ScreenCover::~ScreenCover() = default;

QList<QtMain *> ScreenCover::windows() const
{
    QList<QtMain *> windows;
    for (const Cover &cover : m_covers)
        windows.append(cover.window.data());
    return windows;
}

void ScreenCover::removeScreen(QScreen *screen)
{
    for (int i = 0; i < m_covers.size(); ++i) {
        if (m_covers.at(i).screen != screen)
            continue;
        const QSharedPointer<QtMain> window = m_covers.takeAt(i).window;
        // Qt moves the windows of a removed screen onto another one once this
        // signal has been handled: hidden now, this one stays out of sight.
        // It is deleted once the screen's removal is over, from the event
        // loop, or with this object should the loop end first.
        window->hide();
        m_leaving.append(window);
        QTimer::singleShot(0, this, [this]() { m_leaving.clear(); });
        break;
    }
    if (m_covers.isEmpty())
        QCoreApplication::quit();
}
