// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include "render/fractalview.h"
#include "render/framescheduler.h"
#include "render/serverfence.h"

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <QWindow>

class QBackingStore;

// The animated Mandelbrot view without OpenGL, for machines where OpenGL is
// missing or only a software rasteriser (DisplayChoice): the same pixels,
// drawn with QPainter into the window's memory in bands, one slice each, and
// shown in one step once the whole frame is there.
class QtRasterFractal : public QWidget, public FractalView
{
    Q_OBJECT

public:
    explicit QtRasterFractal(QWidget *parent = nullptr);
    ~QtRasterFractal() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // FractalView
    QWidget *widget() override { return this; }
    FramePipeline *pipeline() const override { return m_pipeline; }
    Presented present(const QImage &frame) override;
    // Until its first frame the view then draws nothing.
    void setBlackUnderneath(bool black) override { m_blackUnderneath = black; }

signals:
    // The frame given last is on the screen, or was dropped (a new size,
    // the view hidden, no memory for the window's pixels): the view keeps
    // none of it and is ready for the next.
    void frameShown();

protected:
    // Draws the frame under way into the window's memory, band after band,
    // as far as the deadline allows, and shows it once the last is in.
    virtual FrameScheduler::Progress drawBands(const QDeadlineTimer &deadline);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    FrameScheduler::Progress startBands();
    void frameDone();
    bool hasPixels(QBackingStore *store) const;
    void watchWindow();

    // What drawing a pixel costs where the window's memory is new (measured
    // at 7680x4320 on a virtual machine), until measured here; and the least
    // the estimate goes down to, so that a band drawn into a hidden window
    // (no cost) does not make the next one the whole view.
    static constexpr double FirstNsPerPixel = 16.0;
    static constexpr double LeastNsPerPixel = 0.5;

    FramePipeline *m_pipeline = nullptr;
    FrameScheduler m_bands;
    ServerFence m_fence;
    QImage m_frame; // the frame on its way to the screen; null once it is out
    int m_nextRow = 0; // its first row not yet drawn
    bool m_blackUnderneath = false;
    bool m_drawn = false; // whether a frame has gone into the window's memory
    // Qt has flushed the window's memory since the fence was set (a paint or
    // an expose of its own), which the fence does not cover.
    bool m_flushedSinceMark = false;
    // The window's memory could not be had: asked for again before the next frame.
    bool m_retryPixels = false;
    // An expose came while the bands were under way: the window is shown
    // whole with the frame's last band.
    bool m_exposeHeld = false;
    QPointer<QWindow> m_watchedWindow; // the window whose exposes the bands hold back
    QSize m_bandViewSize; // the view's size the bands' cost was measured at
    double m_nsPerPixel = FirstNsPerPixel;
};
