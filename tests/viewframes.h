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

// What the tests read of a pipeline and set in it beyond what the views use.
class FramePipelineProbe
{
public:
    // The limit and size of the last frame the view was given and showed.
    static int shownIterations(const FramePipeline &pipeline) { return pipeline.m_shownIterations; }
    static QSize shownSize(const FramePipeline &pipeline) { return pipeline.m_shownSize; }
    // The limit of the frame under way, or of the last one.
    static int frameIterations(const FramePipeline &pipeline) { return pipeline.m_frameIterations; }
    static bool isColoring(const FramePipeline &pipeline)
    {
        return pipeline.m_stage == FramePipeline::Stage::Coloring;
    }
    static bool isPresenting(const FramePipeline &pipeline)
    {
        return pipeline.m_stage == FramePipeline::Stage::Presenting;
    }
    // At 0 each slice does the least it can, so that a frame is seen part-way.
    static void setSliceMs(FramePipeline &pipeline, int ms) { pipeline.m_scheduler.m_sliceMs = ms; }
    static FractalAnimation &animation(FramePipeline &pipeline) { return pipeline.m_animation; }
};

// Turns the event loop until the view has shown a frame at its pipeline's
// size with a limit above 'after'; false after ten seconds.
inline bool waitForFrame(const FramePipeline &pipeline, int after = 0)
{
    const QDeadlineTimer deadline(10000);
    while (FramePipelineProbe::shownSize(pipeline) != pipeline.imageSize()
           || FramePipelineProbe::shownIterations(pipeline) <= after) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Turns the event loop until the pipeline is part-way through colouring a
// frame, a slice or more into it (its first slice may colour nothing); false
// after ten seconds. With slices of 0 ms, each colours 65536 pixels.
inline bool waitForColoring(FramePipeline &pipeline)
{
    const QDeadlineTimer deadline(10000);
    for (;;) {
        while (!FramePipelineProbe::isColoring(pipeline)) {
            if (deadline.hasExpired())
                return false;
            pipeline.requestFrame();
            QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
        if (FramePipelineProbe::isColoring(pipeline))
            return true;
    }
}
