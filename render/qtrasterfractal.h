// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include "render/fractalview.h"
#include "render/serverfence.h"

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
    FrameScheduler::Progress present(const QImage &frame, const QDeadlineTimer &deadline) override;
    // Until its first frame the view then draws nothing.
    void setBlackUnderneath(bool black) override { m_blackUnderneath = black; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    FrameScheduler::Progress drawBands(const QImage &frame, const QDeadlineTimer &deadline);
    void finishBands();
    bool hasPixels(QBackingStore *store) const;
    void drawFrame(QPainter &painter, const QImage &frame) const;

    // What drawing a pixel costs where the window's memory is new (measured
    // at 7680x4320 on a virtual machine), until measured here; and the least
    // the estimate goes down to, so that a band drawn into a hidden window
    // (no cost) does not make the next one the whole view.
    static constexpr double FirstNsPerPixel = 16.0;
    static constexpr double LeastNsPerPixel = 0.5;

    FramePipeline *m_pipeline = nullptr;
    ServerFence m_fence;
    bool m_blackUnderneath = false;
    bool m_paintedSinceMark = false;
    // The window's memory could not be had: asked for again before the next frame.
    bool m_retryPixels = false;
    int m_nextRow = 0; // the first row of the frame under way not yet drawn
    // An expose finished the frame under way and showed it: the next
    // present() of it is done at once.
    bool m_frameOut = false;
    QPointer<QWindow> m_watchedWindow; // the window whose exposes finish frames
    QSize m_bandFrameSize; // the frame under way, and the view's size it is drawn at
    QSize m_bandViewSize;
    // The cost of the last band, measured at m_bandViewSize.
    double m_nsPerPixel = FirstNsPerPixel;
};
