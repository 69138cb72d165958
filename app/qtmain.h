// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include "render/qtfractal.h"

#include <QList>
#include <QSharedPointer>

class QScreen;

// The full-screen saver window: the fractal view with a hidden pointer that
// ends the program on the first sign of the user.
class QtMain : public QtFractal
{
    Q_OBJECT

public:
    explicit QtMain(QWidget *parent = nullptr);

    // One window per screen, in the order given, each placed on its screen's
    // geometry and shown full screen. Empty when there is no screen.
    static QList<QSharedPointer<QtMain>> coverScreens(const QList<QScreen *> &screens);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_moveCount = 0;
};
