// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include <QList>
#include <QObject>
#include <QSharedPointer>

class QRect;
class QScreen;
class QtMain;

// The saver's windows: one full-screen QtMain per screen, each kept on its
// screen's geometry when the screen changes mode or place, and gone with its
// screen when that is removed. When the last one has gone there is nothing
// left to cover and nothing to end the saver through, so the event loop ends
// with exit code 0. Screens attached later get no window.
class ScreenCover : public QObject
{
    Q_OBJECT

public:
    explicit ScreenCover(const QList<QScreen *> &screens, QObject *parent = nullptr);
    ~ScreenCover() override;

    // The windows, in the order of their screens; a window leaves this list
    // when its screen is removed.
    QList<QtMain *> windows() const;

private:
    void removeScreen(QScreen *screen);

    struct Cover
    {
        QScreen *screen;
        QSharedPointer<QtMain> window;
    };
    QList<Cover> m_covers;
    QList<QSharedPointer<QtMain>> m_leaving; // hidden, deleted on the next pass of the event loop
};
