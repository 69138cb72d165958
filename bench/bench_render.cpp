// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
// Frame costs of the fractal image at screen sizes: from scratch, incremental
// (first and later cycles), and the floors a frame cannot go below (colouring
// every pixel through the table, copying the image). Each ratio is measured
// inside one benchmark, its two sides frame by frame in turn, so that the
// load of a shared machine weighs on both alike. Run:
//   build/bin/vorluna-bench --benchmark_counters_tabular=true

#include "bench/colorfloor.h"
#include "pure/fractalanimation.h"
#include "pure/fractalimage.h"
#include "pure/qtpalette.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <algorithm>
#include <cstring>
#include <vector>

namespace {

struct ScreenSize
{
    int w;
    int h;
};
const ScreenSize screenSizes[] = {{1920, 1080}, {3840, 2160}};

template<typename Work>
double timeMs(Work work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

// Frame times of one series, in ms.
struct Times
{
    double total = 0;
    double worst = 0;
    double first = 0;
    int count = 0;

    void add(double ms)
    {
        if (count == 0)
            first = ms;
        total += ms;
        worst = std::max(worst, ms);
        ++count;
    }
    double mean() const { return total / count; }
    double meanAfterFirst() const { return (total - first) / (count - 1); }
};

// Steps one cycle of the animation, as a view does: 'frame' gets each limit
// with the palette's table sized to it.
template<typename Frame>
void forEachFrameOfCycle(FractalAnimation &animation, Frame frame)
{
    for (int i = 0; i < FractalAnimation::FramesPerCycle; ++i) {
        animation.palette().setSize(animation.iterations());
        frame(animation.iterations(), animation.palette());
        animation.advance();
    }
}

void setCycleCounters(benchmark::State &state, const Times &times)
{
    state.counters["cycle_s"] = times.total / 1000;
    state.counters["mean_ms"] = times.mean();
    state.counters["worst_ms"] = times.worst;
    state.counters["first_ms"] = times.first;
}

// One view's first or later cycle: frame times and the memory kept.
void incrementalCycles(benchmark::State &state)
{
    const QSize size(int(state.range(0)), int(state.range(1)));
    const bool later = state.range(2) != 0;
    for (auto _ : state) {
        FractalAnimation animation;
        FractalImage fractal;
        Times times;
        std::size_t peakState = 0;
        std::size_t peakPending = 0;
        const auto frame = [&](int limit, const QtPalette &palette) {
            times.add(timeMs([&] { benchmark::DoNotOptimize(fractal.render(size, limit, palette).constBits()); }));
            peakState = std::max(peakState, fractal.stateBytes());
            peakPending = std::max(peakPending, fractal.pendingCount());
        };
        forEachFrameOfCycle(animation, frame);
        if (later) {
            times = Times();
            forEachFrameOfCycle(animation, frame); // with the first random palette
        }
        setCycleCounters(state, times);
        const double pixels = double(size.width()) * size.height();
        state.counters["state_MB"] = peakState / 1e6;
        state.counters["state_B_per_px"] = peakState / pixels;
        state.counters["peak_pending"] = double(peakPending);
        state.counters["state_within_4B_px+24B_pending"] = peakState <= 4 * pixels + 24.0 * peakPending ? 1 : 0;
        state.counters["view_MB"] = (peakState + pixels * 4) / 1e6;
    }
}

void colorFloor(benchmark::State &state)
{
    ColorFloor floor(std::size_t(state.range(0)) * std::size_t(state.range(1)));
    for (auto _ : state)
        floor.pass();
}

void copyFloor(benchmark::State &state)
{
    const QImage source(int(state.range(0)), int(state.range(1)), QImage::Format_RGB32);
    QImage target(source.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        std::memcpy(target.bits(), source.constBits(), std::size_t(source.sizeInBytes()));
        benchmark::DoNotOptimize(target.bits());
        benchmark::ClobberMemory();
    }
}

// The first frame after a resize, at the first limit: incremental (which
// also sets up its state) against a from-scratch frame into a fresh image,
// as the view computed every frame before it kept any state, in turn. The
// sizes alternate between two heights so that every incremental frame
// starts over.
void firstFrame(benchmark::State &state)
{
    const QSize alternating[] = {QSize(int(state.range(0)), int(state.range(1))),
                                 QSize(int(state.range(0)), int(state.range(1)) - 1)};
    FractalAnimation animation;
    const int limit = animation.iterations();
    animation.palette().setSize(limit);
    const QtPalette &palette = animation.palette();
    FractalImage fractal;
    fractal.render(alternating[1], limit, palette);
    double bestScratch = 1e9;
    double bestIncremental = 1e9;
    int round = 0;
    for (auto _ : state) {
        const QSize size = alternating[round++ % 2];
        bestScratch = std::min(bestScratch, timeMs([&] {
            QImage image;
            FractalImage::renderReference(image, size, limit, palette);
            benchmark::DoNotOptimize(image.constBits());
        }));
        bestIncremental = std::min(bestIncremental, timeMs([&] {
            benchmark::DoNotOptimize(fractal.render(size, limit, palette).constBits());
        }));
    }
    state.counters["scratch_ms"] = bestScratch;
    state.counters["incremental_ms"] = bestIncremental;
    state.counters["incremental/scratch"] = bestIncremental / bestScratch;
}

// Each ratio's two sides timed in turn, frame by frame, with nothing else in
// between: a from-scratch frame against the incremental frame over a first
// cycle; then, for a second view, the incremental frame against a pass of the
// colouring floor over its first and its second cycle.
void ratios(benchmark::State &state)
{
    const QSize size(int(state.range(0)), int(state.range(1)));
    const auto incremental = [&size](FractalImage &fractal, int limit, const QtPalette &palette) {
        return timeMs([&] { benchmark::DoNotOptimize(fractal.render(size, limit, palette).constBits()); });
    };
    for (auto _ : state) {
        Times scratch;
        Times scratchSide;
        {
            FractalAnimation animation;
            FractalImage fractal;
            QImage image;
            forEachFrameOfCycle(animation, [&](int limit, const QtPalette &palette) {
                scratch.add(timeMs([&] {
                    FractalImage::renderReference(image, size, limit, palette);
                    benchmark::DoNotOptimize(image.constBits());
                }));
                scratchSide.add(incremental(fractal, limit, palette));
            });
        }
        Times firstCycle;
        Times laterCycle;
        Times floorPasses;
        {
            FractalAnimation animation;
            FractalImage fractal;
            ColorFloor floor(std::size_t(size.width()) * std::size_t(size.height()));
            for (Times *cycle : {&firstCycle, &laterCycle}) {
                forEachFrameOfCycle(animation, [&](int limit, const QtPalette &palette) {
                    cycle->add(incremental(fractal, limit, palette));
                    floorPasses.add(timeMs([&] { floor.pass(); }));
                });
            }
        }
        const double floorMs = floorPasses.mean();
        state.counters["scratch_cycle_s"] = scratch.total / 1000;
        state.counters["scratch_mean_ms"] = scratch.mean();
        state.counters["scratch_worst_ms"] = scratch.worst;
        state.counters["color_floor_ms"] = floorMs;
        state.counters["scratch/incremental_cycle"] = scratch.total / scratchSide.total;
        // The first frame at a new size sets up the state; firstFrame weighs it.
        state.counters["first_cycle_frame/color_floor"] = firstCycle.meanAfterFirst() / floorMs;
        state.counters["later_frame/color_floor"] = laterCycle.mean() / floorMs;
    }
}

void forEachSize(benchmark::internal::Benchmark *b)
{
    for (const ScreenSize &s : screenSizes)
        b->Args({s.w, s.h});
}

void forEachSizeAndCycle(benchmark::internal::Benchmark *b)
{
    for (const ScreenSize &s : screenSizes) {
        b->Args({s.w, s.h, 0});
        b->Args({s.w, s.h, 1});
    }
}

} // namespace

BENCHMARK(colorFloor)->Apply(forEachSize)->Unit(benchmark::kMillisecond);
BENCHMARK(copyFloor)->Apply(forEachSize)->Unit(benchmark::kMillisecond);
BENCHMARK(firstFrame)->Apply(forEachSize)->Iterations(6)->Unit(benchmark::kMillisecond);
BENCHMARK(incrementalCycles)->Apply(forEachSizeAndCycle)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ratios)->Apply(forEachSize)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
