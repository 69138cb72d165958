// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
// Start-up costs of a view at screen sizes, on every kernel path this
// processor runs: the first frame of a fresh view (fresh object, memory never
// touched) against a plain scalar frame at limit 10 into a freshly allocated
// image, the same two in reused memory, the frames of the first and later
// cycles against the colouring floor, and the memory a view holds. Ratios
// are taken inside one benchmark, side by side (the cycles' frames and the
// floor in turns). Run:
//   build/bin/vorluna-bench-startup --benchmark_counters_tabular=true

#include "bench/colorfloor.h"
#include "pure/fractalanimation.h"
#include "pure/fractalimage.h"
#include "pure/orbitkernels.h"
#include "pure/qtpalette.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <vector>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <unistd.h>
#endif
#ifdef __linux__
#include <ctime>
#endif

namespace {

constexpr int FirstLimit = FractalAnimation::FirstLimit;
constexpr int LastLimit = FractalAnimation::LastLimit;

// Time taken by this thread on the processor, page faults included: on a
// machine shared with other work, waiting for the processor would otherwise
// dominate what is measured. The wall clock where no such clock exists.
class Stopwatch
{
public:
    void start() { m_start = now(); }
    double ms() const { return (now() - m_start) / 1e6; }

private:
    static double now()
    {
#if defined(__linux__)
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
#else
        static QElapsedTimer wall;
        if (!wall.isValid())
            wall.start();
        return double(wall.nsecsElapsed());
#endif
    }
    double m_start = 0;
};

// Resident memory of the process in bytes (0 where unknown).
double residentBytes()
{
#ifdef __linux__
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toDouble() * double(sysconf(_SC_PAGESIZE));
#else
    return 0;
#endif
}

bool selectPath(benchmark::State &state)
{
    const auto path = OrbitKernels::Path(state.range(2));
    if (OrbitKernels::select(path) != path) {
        state.SkipWithError("this processor cannot run this path");
        return false;
    }
    state.SetLabel(OrbitKernels::name(path));
    return true;
}

// The first frame at limit 10, best of the rounds: a fresh view against a
// plain scalar frame into a fresh image, and both again in memory they used
// before (the view alternating between two heights so that each frame starts
// over, as after a resize).
void firstFrame(benchmark::State &state)
{
    if (!selectPath(state))
        return;
    const QSize size(int(state.range(0)), int(state.range(1)));
    const QSize other(size.width(), size.height() - 1);
    QtPalette palette(Qt::black, Qt::white);
    FractalAnimation::setDefaultStops(palette);
    palette.setSize(FirstLimit);
    Stopwatch timer;
    double freshView = 1e9;
    double freshScalar = 1e9;
    double reusedView = 1e9;
    double reusedScalar = 1e9;
    QImage reusedImage;
    FractalImage::renderReference(reusedImage, size, FirstLimit, palette);
    FractalImage reused;
    reused.render(other, FirstLimit, palette);
    int round = 0;
    for (auto _ : state) {
        {
            timer.start();
            QImage image;
            FractalImage::renderReference(image, size, FirstLimit, palette);
            benchmark::DoNotOptimize(image.constBits());
            freshScalar = std::min(freshScalar, timer.ms());
        }
        {
            timer.start();
            FractalImage view;
            benchmark::DoNotOptimize(view.render(size, FirstLimit, palette).constBits());
            freshView = std::min(freshView, timer.ms());
        }
        timer.start();
        FractalImage::renderReference(reusedImage, size, FirstLimit, palette);
        benchmark::DoNotOptimize(reusedImage.constBits());
        reusedScalar = std::min(reusedScalar, timer.ms());
        timer.start();
        benchmark::DoNotOptimize(reused.render(round++ % 2 ? other : size, FirstLimit, palette).constBits());
        reusedView = std::min(reusedView, timer.ms());
    }
    state.counters["fresh_view_ms"] = freshView;
    state.counters["fresh_scalar_ms"] = freshScalar;
    state.counters["fresh_ratio"] = freshView / freshScalar;
    state.counters["reused_view_ms"] = reusedView;
    state.counters["reused_scalar_ms"] = reusedScalar;
    state.counters["reused_ratio"] = reusedView / reusedScalar;
}

// A fresh view through two cycles (limits 10 to 401, then a new palette). Each
// frame is timed beside one pass of the colouring floor, the two in turns
// (floor first on even frames, frame first on odd ones), so that what the
// rest of the machine does to the memory bandwidth falls on both sides alike;
// a ratio is the sum of its frames over the sum of the floor passes timed
// beside them. The first cycle's ratio leaves out its first frame, which
// iterates every pixel and counts as the worst frame of the cycle instead (the
// worst of the others is given too).
// Also the memory the view holds at its peak: as counted (kept state, and the
// image), and as the process's resident size grew.
void cycles(benchmark::State &state)
{
    if (!selectPath(state))
        return;
    const QSize size(int(state.range(0)), int(state.range(1)));
    const double pixels = double(size.width()) * size.height();
    QtPalette palette(Qt::black, Qt::white);
    FractalAnimation::setDefaultStops(palette);
    for (auto _ : state) {
        ColorFloor floor(std::size_t(size.width()) * std::size_t(size.height()));
        floor.pass();
        const double residentBefore = residentBytes();
        FractalImage view;
        Stopwatch timer;
        double first = 0;
        double firstCycle = 0;
        double firstCycleFloor = 0;
        double worstFirstCycle = 0;
        double worstAfterFirst = 0;
        double laterCycle = 0;
        double laterCycleFloor = 0;
        double worstLater = 0;
        std::size_t peakState = 0;
        double peakResident = 0;
        int frame = 0;
        for (int cycle = 0; cycle < 2; ++cycle) {
            if (cycle == 1)
                palette.setColorAt(0.5, Qt::cyan); // a new cycle's palette
            for (int limit = FirstLimit; limit <= LastLimit; ++limit, ++frame) {
                double floorMs = 0;
                if (frame % 2 == 0) {
                    timer.start();
                    floor.pass();
                    floorMs = timer.ms();
                }
                timer.start();
                // As the view's frame does: the table sized to the limit, then the image.
                palette.setSize(limit);
                benchmark::DoNotOptimize(view.render(size, limit, palette).constBits());
                const double ms = timer.ms();
                if (frame % 2 != 0) {
                    timer.start();
                    floor.pass();
                    floorMs = timer.ms();
                }
                if (cycle == 0) {
                    worstFirstCycle = std::max(worstFirstCycle, ms);
                    peakState = std::max(peakState, view.stateBytes());
                    peakResident = std::max(peakResident, residentBytes() - residentBefore);
                    if (limit == FirstLimit) {
                        first = ms;
                    } else {
                        firstCycle += ms;
                        worstAfterFirst = std::max(worstAfterFirst, ms);
                        firstCycleFloor += floorMs;
                    }
                } else {
                    laterCycle += ms;
                    laterCycleFloor += floorMs;
                    worstLater = std::max(worstLater, ms);
                }
            }
        }
        const int frames = LastLimit - FirstLimit + 1;
        state.counters["first_ms"] = first;
        state.counters["worst_first_cycle_ms"] = worstFirstCycle;
        state.counters["worst_after_first_ms"] = worstAfterFirst;
        state.counters["first_cycle_ms"] = firstCycle / (frames - 1);
        state.counters["later_ms"] = laterCycle / frames;
        state.counters["worst_later_ms"] = worstLater;
        state.counters["floor_ms"] = (firstCycleFloor + laterCycleFloor) / (2 * frames - 1);
        state.counters["first_cycle/floor"] = firstCycle / firstCycleFloor;
        state.counters["later/floor"] = laterCycle / laterCycleFloor;
        state.counters["view_MB"] = (double(peakState) + 4 * pixels) / 1e6;
        state.counters["state_MB"] = double(peakState) / 1e6;
        state.counters["resident_MB"] = peakResident / 1e6;
    }
}

void sizesAndPaths(benchmark::internal::Benchmark *b)
{
    const int sizes[][2] = {{1920, 1080}, {3840, 2160}, {7680, 4320}};
    for (const auto &s : sizes)
        for (int path = OrbitKernels::PathCount - 1; path >= 0; --path)
            b->Args({s[0], s[1], path});
}

} // namespace

BENCHMARK(firstFrame)->Apply(sizesAndPaths)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(cycles)->Apply(sizesAndPaths)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
#if defined(__linux__) && defined(__GLIBC__)
    // A fixed threshold: every image-sized block comes from the system and
    // goes back to it, so "fresh" really means memory never touched, instead
    // of glibc raising its threshold and handing a freed image back.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
