// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include "pure/fractalanimation.h"
#include "pure/fractalimage.h"

#include <QBasicTimer>
#include <QImage>
#include <QObject>
#include <QSize>

#include <functional>

class FrameScheduler;
class QDeadlineTimer;
class QWidget;

// The road of every frame, whichever way the view draws: the escape steps
// are worked out in slices between turns of the event loop (FrameScheduler),
// then the frame is coloured in slices, then the view presents it; the next
// frame is coloured only once the view has. The pipeline owns what the two
// views share: the animation (limit and palette), the picture, the 100 ms
// refresh, the size the frames are computed at and the size hints. A view
// only presents: QtFractal uploads the frame into a texture, QtRasterFractal
// paints it with QPainter in bands.
class FramePipeline : public QObject
{
    Q_OBJECT

public:
    // How a view shows a frame, which decides where the next is coloured.
    enum class Presentation {
        // The view takes the frame in (into a texture) when it presents it:
        // the next frame is coloured into the same memory.
        Copied,
        // The view draws from frame() whenever it paints: the next frame is
        // coloured apart, and frame() holds the last complete one meanwhile.
        DrawnFromFrame,
    };

    // present is called once per complete frame; the view shows frame() and
    // then calls presented().
    FramePipeline(QWidget *view, Presentation presentation, std::function<void()> present);
    ~FramePipeline() override;

    // Starts the 100 ms refresh, unless it runs already. Each tick of a
    // visible view asks for a frame.
    void start();
    // Asks for the next frame; the work starts on the next turn of the
    // event loop, unless it is under way.
    void requestFrame();
    // The view has shown the frame handed to it: the next may be coloured.
    void presented();
    // The view cannot show anything at its size (the window's own memory
    // could not be had): says so once, and computes no frames until the
    // size changes.
    void cannotShow();

    // The frame to show: complete, computed at the size it has. With
    // Presentation::Copied only while it is being presented (null otherwise);
    // with DrawnFromFrame the last complete one (null before the first at
    // the view's size).
    const QImage &frame() const;
    // The limit and size of the last complete frame, the one frame() holds
    // or the view was last given.
    int frameIterations() const { return m_frameIterations; }
    QSize frameSize() const { return m_frameSize; }
    bool isPresenting() const { return m_stage == Stage::Presenting; }
    bool isColouring() const { return m_stage == Stage::Colouring; }

    // The size the frames are computed at: the view's in device pixels,
    // bounded (boundedSize) by what the display can hold, and halved as
    // often as the memory requires (a frame too large for it is dropped and
    // the next one computed at half the size, until one fits); a larger
    // view shows the picture stretched.
    QSize imageSize() const;
    // Each side at most maxSide and FractalImage::MaxSide, then scaled down
    // to at most MaxPixels with its shape kept.
    static QSize boundedSize(const QSize &pixels, int maxSide);
    static constexpr qint64 MaxPixels = qint64(1) << 26; // 256 MiB of image
    // The largest side the display can show a picture at (an OpenGL
    // context's texture and viewport limits).
    void setMaxSide(int side) { m_maxSide = side; }

    // A 16:9 area one logical inch high, and twice that.
    QSize minimumSizeHint() const;
    QSize sizeHint() const;

    // The limit the next frame is coloured at.
    int iterations() const { return m_animation.iterations(); }
    const QtPalette &palette() const { return m_animation.palette(); }
    // Moves the animation on by one frame, as each frame colouring does.
    void advanceAnimation() { m_animation.advance(); }
    // Starts the current cycle over, with the palette as it is.
    void restartCycle() { m_animation.restart(); }

    // How long each slice works (FrameScheduler::SliceMs); at 0 each does
    // the least it can, so that a test can see a frame part-way.
    void setSliceMs(int ms);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    bool work(const QDeadlineTimer &deadline);
    bool computeFrame(const QDeadlineTimer &deadline);
    bool colour(const QDeadlineTimer &deadline);
    QSize fullSize() const;
    static QSize halved(const QSize &size, int times);
    void workDone();

    // Idle: nothing coloured and not shown; Colouring: the frame is being
    // coloured; Complete: it is done, for the view to present; Presenting:
    // the view has it.
    enum class Stage { Idle, Colouring, Complete, Presenting };

    QWidget *m_view;
    const Presentation m_presentation;
    std::function<void()> m_present;
    FractalAnimation m_animation;
    FractalImage m_fractal;
    FrameScheduler *m_scheduler = nullptr;
    QBasicTimer m_refreshTimer;
    Stage m_stage = Stage::Idle;
    // The next frame is ready to colour, or at a new size, once the view has
    // presented this one.
    bool m_waiting = false;
    QSize m_colouringSize;     // of the frame being coloured
    int m_colouringIterations = 0;
    QSize m_frameSize;         // of the last complete frame
    int m_frameIterations = 0;
    int m_maxSide = FractalImage::MaxSide;
    // For the view's size m_fullSize, frames are computed at half the size
    // m_halvings times over, for want of memory; at none when m_outOfMemory.
    QSize m_fullSize;
    int m_halvings = 0;
    bool m_outOfMemory = false;
    QSize m_reportedSize; // the last full size a lack of memory was reported for
    static const QImage NoFrame;
};
