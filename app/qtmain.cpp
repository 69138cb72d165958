// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "app/qtmain.h"

#include "render/fractalview.h"

#include <QCoreApplication>

QtMain::QtMain(QWidget *parent)
    : FractalWindow(parent)
{
    setCursor(Qt::BlankCursor);
    // Moves must arrive without a button held, or sustained movement would go unseen.
    setMouseTracking(true);
    // The view passes the mouse through to the window, where it is counted.
    view()->widget()->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void QtMain::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    QCoreApplication::quit();
}

void QtMain::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    // A pointer settling after the window appears sends a few moves; only
    // sustained movement counts as the user coming back.
    if (m_moveCount++ > 10)
        QCoreApplication::quit();
}

void QtMain::keyPressEvent(QKeyEvent *event)
{
    QWidget::keyPressEvent(event);
    QCoreApplication::quit();
}

void QtMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The native window exists now, on its screen, and is mapped next: black
    // from the start, while the first frame is being computed.
    makeBlackUnderneath();
}
