// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include "render/fractalwindow.h"

// The full-screen saver window: the fractal view (OpenGL or raster, as
// DisplayChoice decides) with a hidden pointer, and the end of the program
// on the first sign of the user.
class QtMain : public FractalWindow
{
    Q_OBJECT

public:
    explicit QtMain(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    int m_moveCount = 0;
};
