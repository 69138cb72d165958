// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "pure/fractalanimation.h"

#include <cstdlib>

FractalAnimation::FractalAnimation()
    : m_palette(Qt::black, Qt::white)
{
    setDefaultStops(m_palette);
}

void FractalAnimation::setDefaultStops(QtPalette &palette)
{
    palette.reset(Qt::black, Qt::white);
    palette.setColorAt(0.125, Qt::red);
    palette.setColorAt(0.25, QColor(255, 165, 0, 255));
    palette.setColorAt(0.375, Qt::yellow);
    palette.setColorAt(0.5, Qt::green);
    palette.setColorAt(0.625, Qt::blue);
    palette.setColorAt(0.75, Qt::darkBlue);
    palette.setColorAt(0.875, QColor(139, 0, 255, 255));
}

void FractalAnimation::advance()
{
    // From LastLimit the limit wraps, 401 to 10; every other step gives at least 11, so FirstLimit
    // here means a new cycle.
    m_iterations = nextIterations();
    if (m_iterations != FirstLimit)
        return;
    // A new cycle, with random stops.
    m_palette.reset(Qt::black, Qt::white);
    // n is 0 to 19, giving 10 to 29 stops. With n = 0 they lie at 1/11 to 10/11, never at 0 or 1.
    const int n = std::rand() % 20;
    for (int i = 1; i <= n + 10; ++i)
        m_palette.setColorAt(double(i) / double(n + 11), randomColor());
}

QColor FractalAnimation::randomColor()
{
    // Separate statements fix the order of the rand() calls; as constructor arguments their order
    // would be unspecified.
    const int blue = std::rand() % 256;
    const int green = std::rand() % 256;
    const int red = std::rand() % 256;
    return QColor(red, green, blue, 255);
}
