// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include "pure/fractalanimation.h"
#include "pure/fractalimage.h"
#include "pure/qtpalette.h"
#include "render/framepipeline.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>

// The image upside down; Qt 6.9 has flipped() for what mirrored() did.
inline QImage upsideDown(const QImage &image)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 9, 0)
    return image.flipped(Qt::Vertical);
#else
    return image.mirrored(false, true);
#endif
}

// Frame 'limit' of a view's first cycle as the screen shows it (row 0 of the
// picture at the bottom), computed by the pure code alone.
inline QImage firstCycleFrame(const QSize &size, int limit)
{
    QtPalette palette(Qt::black, Qt::white);
    FractalAnimation::setDefaultStops(palette);
    palette.setSize(limit);
    FractalImage pure;
    return upsideDown(pure.render(size, limit, palette));
}

// Turns the event loop until the pipeline has completed a frame at its
// view's size with a limit above 'after'; false after ten seconds.
inline bool waitForFrame(const FramePipeline &pipeline, int after = 0)
{
    const QDeadlineTimer deadline(10000);
    while (pipeline.frameSize() != pipeline.imageSize() || pipeline.frameIterations() <= after) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Turns the event loop until the pipeline is part-way through colouring a
// frame, a slice or more into it (its first slice may colour nothing); false
// after ten seconds. With slices of 0 ms, each colours 65536 pixels.
inline bool waitForColouring(FramePipeline &pipeline)
{
    const QDeadlineTimer deadline(10000);
    for (;;) {
        while (!pipeline.isColouring()) {
            if (deadline.hasExpired())
                return false;
            pipeline.requestFrame();
            QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
        if (pipeline.isColouring())
            return true;
    }
}
