// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
// What the OpenGL view costs a frame, timed inside the view at screen sizes,
// side by side with the colouring of the same frame: taking a new frame in
// (the upload, with the mipmaps) and a paint (the draw). Needs an X display (any: the view is not shown);
// run under Xvfb:
//   xvfb-run -a build/bin/vorluna-bench-paintgl --benchmark_counters_tabular=true

#include "pure/fractalimage.h"
#include "pure/qtpalette.h"
#include "render/framepipeline.h"
#include "render/qtfractal.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QOpenGLContext>

namespace {

// The view, with its uploads and paints timed to the end of the GL work they queue.
class TimedFractal : public QtFractal
{
public:
    double lastPaintMs = 0;
    double lastUploadMs = 0;
    int uploads = 0;
    int lastLimit = 0;

    Presented present(const QImage &frame) override
    {
        QElapsedTimer timer;
        timer.start();
        const Presented presented = QtFractal::present(frame);
        makeCurrent();
        glFinish();
        doneCurrent();
        lastUploadMs = timer.nsecsElapsed() / 1e6;
        lastLimit = iterations(); // the frame's: the animation moves on once it is shown
        ++uploads;
        return presented;
    }

protected:
    void paintGL() override
    {
        QElapsedTimer timer;
        timer.start();
        QtFractal::paintGL();
        glFinish();
        lastPaintMs = timer.nsecsElapsed() / 1e6;
    }
};

// Turns the event loop until the view has taken in one more frame.
bool waitForUpload(TimedFractal &view)
{
    const QDeadlineTimer deadline(60000);
    const int uploads = view.uploads;
    while (view.uploads == uploads) {
        if (deadline.hasExpired())
            return false;
        view.requestFrame();
        QCoreApplication::processEvents();
    }
    return true;
}

void paintGL(benchmark::State &state)
{
    const QSize size(int(state.range(0)), int(state.range(1)));
    TimedFractal view;
    view.resize(size);
    // Initialises the context (and with it the pipeline's size bounds)
    // without showing the view: no paint but these.
    view.grabFramebuffer();
    if (!view.context() || !view.context()->isValid()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    QtPalette palette(Qt::black, Qt::white);
    palette.setColorAt(0.5, Qt::red);
    FractalImage coloring;
    double newFrame = 0;
    double expose = 0;
    double color = 0;
    int frames = 0;
    for (auto _ : state) {
        if (!waitForUpload(view)) {
            state.SkipWithError("no frame");
            return;
        }
        const int limit = view.lastLimit;
        view.grabFramebuffer();
        newFrame += view.lastUploadMs + view.lastPaintMs;
        expose += view.lastPaintMs;
        // The colouring of a frame of this size and limit, as a paint that
        // coloured would add.
        palette.setSize(limit);
        coloring.prepare(size, limit, QDeadlineTimer(QDeadlineTimer::Forever));
        QElapsedTimer timer;
        timer.start();
        coloring.beginColoring(limit, palette);
        coloring.continueColoring(QDeadlineTimer(QDeadlineTimer::Forever));
        color += timer.nsecsElapsed() / 1e6;
        ++frames;
    }
    state.counters["paint_new_frame_ms"] = newFrame / frames;
    state.counters["paint_expose_ms"] = expose / frames;
    state.counters["coloring_ms"] = color / frames;
    state.counters["paint/coloring"] = newFrame / color;
}

} // namespace

BENCHMARK(paintGL)->Args({1920, 1080})->Args({3840, 2160})->Iterations(10)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
