// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include "preview/hostwindow.h"
#include "render/fractalwindow.h"

#include <QBasicTimer>

class QString;

// The fractal view (OpenGL or raster, as DisplayChoice decides) inside the
// screen-saver host's window: a borderless child of that window, filling its
// client area, that ends the program once the window is hidden or destroyed.
// On X11 it also follows the window's size, as XScreenSaver's windows change
// with the monitor's mode and its settings preview grows with its dialog; on
// Windows it is sized once.
//
// A window that cannot hold the view (none at all, a stale id, an X root or
// input-only window, the Windows desktop) gets no view: nothing is shown and
// the first timer tick ends the program. A host larger than the desktop (or
// DisplayChoice::MaxWindowSide a side) is covered that far, from its corner.
class QtPreview : public FractalWindow
{
    Q_OBJECT

public:
    // host is the host window's handle in decimal (on X11 also hexadecimal
    // after "0x"); anything else gives the null handle.
    explicit QtPreview(const QString &host, QWidget *parent = nullptr);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    QSize unitsFor(const HostWindow::Size &hostSize) const;
    void fillHost(const HostWindow::Size &hostSize);

    HostWindow m_host;
    bool m_embedded = false;
    QBasicTimer m_watchTimer;
    QBasicTimer m_pollTimer;
};
