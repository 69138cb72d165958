// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include "render/framepipeline.h"
#include "render/framescheduler.h"

class QDeadlineTimer;
class QImage;
class QWidget;

// What the windows ask of the animated view they show, whichever way it
// draws (QtFractal through OpenGL, QtRasterFractal with QPainter), and what
// its FramePipeline asks of it: to take each complete frame to the screen.
class FractalView
{
public:
    virtual ~FractalView() = default;

    virtual QWidget *widget() = 0;
    virtual FramePipeline *pipeline() const = 0;

    // Takes a complete frame (row 0 at the bottom of the view) to the
    // screen, as far as the deadline allows; Done once the window shows it,
    // whole, or will at its next paint. Called again with the same frame
    // until then.
    virtual FrameScheduler::Progress present(const QImage &frame, const QDeadlineTimer &deadline) = 0;

    // Asks for the next frame: it is computed between turns of the event
    // loop and shown once it is ready.
    void requestFrame() { pipeline()->requestFrame(); }
    // Starts the current cycle over: the next frame is drawn at the first
    // limit, with the palette the view has now.
    void restartCycle() { pipeline()->restartCycle(); }
    // The limit the next frame is drawn at.
    int iterations() const { return pipeline()->iterations(); }
    // Whether the native window under the view shows black by itself
    // (WindowBackground). A view that would otherwise fill a large window
    // with black before its first frame may then leave it as it is.
    virtual void setBlackUnderneath(bool black) { static_cast<void>(black); }

    // A 16:9 area one logical inch high, and twice that.
    static QSize minimumSizeHint(const QWidget *widget);
    static QSize sizeHint(const QWidget *widget);
};
