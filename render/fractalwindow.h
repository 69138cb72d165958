// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include <QWidget>

class FractalView;

// A window that shows nothing but one fractal view (OpenGL or raster, as
// DisplayChoice decides) covering it: the saver's full-screen window
// (QtMain) and the view embedded in a host's window (QtPreview).
class FractalWindow : public QWidget
{
    Q_OBJECT

public:
    FractalView *view() const { return m_view; }

protected:
    explicit FractalWindow(QWidget *parent);

    void resizeEvent(QResizeEvent *event) override;
    // Makes the native window black by itself (WindowBackground), so that
    // it is black from the start while the first frame is being computed,
    // and tells the view. Creates the native window.
    void makeBlackUnderneath();

private:
    FractalView *m_view = nullptr;
};
