// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include "render/framepipeline.h"

class QWidget;

// What the saver, preview and settings windows ask of the animated view they
// show, whichever way it draws: OpenGL (QtFractal) or QPainter
// (QtRasterFractal). Both show the frames of their FramePipeline, pixel for
// pixel the same.
class FractalView
{
public:
    virtual ~FractalView() = default;

    virtual QWidget *widget() = 0;
    virtual FramePipeline *pipeline() const = 0;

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
};
