// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

class QWidget;

// What the saver, preview and settings windows ask of the animated view they
// show, whichever way it draws: OpenGL (QtFractal) or QPainter
// (QtRasterFractal). Both show the same frames, pixel for pixel.
class FractalView
{
public:
    virtual ~FractalView() = default;

    virtual QWidget *widget() = 0;
    // Asks for the next frame: it is computed between turns of the event
    // loop and painted once it is ready.
    virtual void requestFrame() = 0;
    // Starts the current cycle over: the next frame is drawn at the first
    // limit, with the palette the view has now.
    virtual void restartCycle() = 0;
    // The limit the next frame is drawn at.
    virtual int iterations() const = 0;
    // Whether the native window under the view shows black by itself
    // (WindowBackground). A view that would otherwise fill a large window
    // with black before its first frame may then leave it as it is.
    virtual void setBlackUnderneath(bool black) { static_cast<void>(black); }
};
