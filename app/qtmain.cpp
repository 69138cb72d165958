// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "app/qtmain.h"

#include <QCoreApplication>

QtMain::QtMain(QWidget *parent)
    : QtFractal(parent)
{
    setCursor(Qt::BlankCursor);
    // Moves must arrive without a button held, or sustained movement would go unseen.
    setMouseTracking(true);
}

void QtMain::mousePressEvent(QMouseEvent *event)
{
    QtFractal::mousePressEvent(event);
    QCoreApplication::quit();
}

void QtMain::mouseMoveEvent(QMouseEvent *event)
{
    QtFractal::mouseMoveEvent(event);
    // A pointer settling after the window appears sends a few moves; only
    // sustained movement counts as the user coming back.
    if (m_moveCount++ > 10)
        QCoreApplication::quit();
}

void QtMain::keyPressEvent(QKeyEvent *event)
{
    QtFractal::keyPressEvent(event);
    QCoreApplication::quit();
}
