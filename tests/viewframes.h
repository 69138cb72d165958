// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include "pure/fractalanimation.h"
#include "pure/fractalimage.h"
#include "pure/qtpalette.h"
#include "render/framepipeline.h"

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

// The limit of the first cycle's frame that a picture (as the screen shows
// it) is, looked for above 'after' and no further than 'span' limits on;
// 0 when it is none of them.
inline int firstCycleLimit(const QImage &picture, int after = 0, int span = 60)
{
    const QImage shown = upsideDown(picture.convertToFormat(QImage::Format_RGB32));
    if (shown.isNull())
        return 0;
    QtPalette palette(Qt::black, Qt::white);
    FractalAnimation::setDefaultStops(palette);
    FractalImage pure; // each higher limit costs it a few steps
    const int first = qMax(after + 1, FractalAnimation::FirstLimit);
    for (int limit = first; limit <= qMin(first + span, FractalAnimation::LastLimit); ++limit) {
        palette.setSize(limit);
        if (pure.render(shown.size(), limit, palette) == shown)
            return limit;
    }
    return 0;
}
