// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include "render/framepipeline.h"

class QImage;
class QWidget;

// What the windows ask of the animated view they show, whichever way it
// draws (QtFractal through OpenGL, QtRasterFractal with QPainter), and what
// its FramePipeline asks of it: to show each complete frame it is given.
class FractalView
{
public:
    // What became of a frame given to present().
    enum class Presented {
        // On the screen, or taken in for the view's next paint: the view is
        // ready for the next frame.
        Shown,
        // On its way: the view keeps the frame until it is ready for the
        // next, and then says so (FramePipeline::viewReady()).
        Later,
        // The memory the window's pixels live in could not be had: nothing
        // is shown, and a smaller frame may leave room for it.
        NoRoom,
    };

    virtual ~FractalView() = default;

    virtual QWidget *widget() = 0;
    virtual FramePipeline *pipeline() const = 0;

    // Shows a complete frame (row 0 at the bottom of the view). The frame
    // stays as it is while the view keeps it; once the view is ready for the
    // next it holds none of it, and a paint of Qt's own shows what the view
    // took in (the OpenGL view's texture) or black.
    virtual Presented present(const QImage &frame) = 0;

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
