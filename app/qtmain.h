// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include <QWidget>

class FractalView;

// The full-screen saver window: the fractal view (OpenGL or raster, as
// DisplayChoice decides) with a hidden pointer, and the end of the program
// on the first sign of the user.
class QtMain : public QWidget
{
    Q_OBJECT

public:
    explicit QtMain(QWidget *parent = nullptr);

    FractalView *view() const { return m_view; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int m_moveCount = 0;
    FractalView *m_view = nullptr;
};
