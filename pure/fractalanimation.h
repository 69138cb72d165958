// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include "pure/qtpalette.h"

#include <QColor>

// The animation's schedule, free of GL and widgets: the iteration limit
// climbs from FirstLimit to LastLimit, one step a frame; after the last frame
// of a cycle it starts again and the palette gets random stops. Each view's
// FramePipeline holds one, and so do the tools, tests and benchmarks, so all
// of them step exactly the frames the views show.
class FractalAnimation
{
public:
    static constexpr int FirstLimit = 10;
    static constexpr int LastLimit = 401;
    static constexpr int FramesPerCycle = LastLimit - FirstLimit + 1;

    // At the first frame: limit FirstLimit, the default palette.
    FractalAnimation();

    int iterations() const { return m_iterations; }
    // The limit of the frame after this one.
    int nextIterations() const { return m_iterations < LastLimit ? m_iterations + 1 : FirstLimit; }
    // A frame at the current limit needs the table sized to it first:
    // palette().setSize(iterations()).
    QtPalette &palette() { return m_palette; }
    const QtPalette &palette() const { return m_palette; }

    // Moves on by one frame. A new cycle draws its stops from the C
    // library's rand(), shared by every animation in the process: first
    // their number, then the colours one by one.
    void advance();
    // Starts the current cycle over, with the palette as it is.
    void restart() { m_iterations = FirstLimit; }

    // Replaces the stops with those of the first cycle's palette.
    static void setDefaultStops(QtPalette &palette);
    // An opaque colour from three rand() calls: blue, green, red.
    static QColor randomColor();

private:
    int m_iterations = FirstLimit;
    QtPalette m_palette;
};
