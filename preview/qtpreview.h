#pragma once

#include "preview/hostwindow.h"
#include "render/qtfractal.h"

class QString;

// The fractal view inside the screen-saver host's preview pane: a borderless
// child of the host's window, filling its client area, that ends the program
// once that window is hidden or destroyed.
class QtPreview : public QtFractal
{
    Q_OBJECT

public:
    // host is the host window's handle in decimal; anything that is not a
    // 32-bit unsigned decimal number gives the null handle.
    explicit QtPreview(const QString &host, QWidget *parent = nullptr);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    HostWindow m_host;
};
