// Frame costs of the fractal image at screen sizes: from scratch, incremental
// (first and later cycles), and the floors a frame cannot go below (colouring
// every pixel through the table, copying the image). Run:
//   build/bin/vorluna-bench --benchmark_counters_tabular=true

#include "render/fractalimage.h"
#include "render/qtpalette.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QMap>
#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int FirstLimit = 10;
constexpr int LastLimit = 401;

struct Sizes
{
    int w;
    int h;
};
const Sizes sizes[] = {{1920, 1080}, {3840, 2160}};

// Mean frame times in ms, per size, gathered for the ratios at the end.
struct Results
{
    double scratchCycle = 0;
    double incrementalCycle = 0;
    double laterFrame = 0;
    double firstCycleFrame = 0;
    double colorFloor = 0;
    double firstScratch = 0;
    double firstIncremental = 0;
};
QMap<int, Results> results;

void defaultPalette(QtPalette &palette)
{
    palette.reset(Qt::black, Qt::white);
    palette.setColorAt(0.125, Qt::red);
    palette.setColorAt(0.25, QColor(255, 165, 0));
    palette.setColorAt(0.375, Qt::yellow);
    palette.setColorAt(0.5, Qt::green);
    palette.setColorAt(0.625, Qt::blue);
    palette.setColorAt(0.75, Qt::darkBlue);
    palette.setColorAt(0.875, QColor(139, 0, 255));
}

struct CycleTimes
{
    double total = 0;
    double worst = 0;
    double first = 0;
};

template<typename Frame>
CycleTimes timeCycle(Frame frame)
{
    CycleTimes times;
    QElapsedTimer timer;
    for (int limit = FirstLimit; limit <= LastLimit; ++limit) {
        timer.start();
        frame(limit);
        const double ms = timer.nsecsElapsed() / 1e6;
        times.total += ms;
        times.worst = std::max(times.worst, ms);
        if (limit == FirstLimit)
            times.first = ms;
    }
    return times;
}

void setCycleCounters(benchmark::State &state, const CycleTimes &times)
{
    const int frames = LastLimit - FirstLimit + 1;
    state.counters["cycle_s"] = times.total / 1000;
    state.counters["mean_ms"] = times.total / frames;
    state.counters["worst_ms"] = times.worst;
    state.counters["first_ms"] = times.first;
}

void fromScratchCycle(benchmark::State &state)
{
    const QSize size(int(state.range(0)), int(state.range(1)));
    QtPalette palette(Qt::black, Qt::white);
    defaultPalette(palette);
    QImage image;
    for (auto _ : state) {
        const CycleTimes times = timeCycle([&](int limit) {
            FractalImage::renderReference(image, size, limit, palette);
            benchmark::DoNotOptimize(image.constBits());
        });
        setCycleCounters(state, times);
        results[size.width()].scratchCycle = times.total;
    }
}

void incrementalCycles(benchmark::State &state)
{
    const QSize size(int(state.range(0)), int(state.range(1)));
    const bool later = state.range(2) != 0;
    QtPalette palette(Qt::black, Qt::white);
    defaultPalette(palette);
    for (auto _ : state) {
        FractalImage fractal;
        std::size_t peakState = 0;
        std::size_t peakPending = 0;
        const auto frame = [&](int limit) {
            benchmark::DoNotOptimize(fractal.render(size, limit, palette).constBits());
            peakState = std::max(peakState, fractal.stateBytes());
            peakPending = std::max(peakPending, fractal.pendingCount());
        };
        CycleTimes times = timeCycle(frame);
        Results &r = results[size.width()];
        if (later) {
            palette.setColorAt(0.5, Qt::cyan); // a new cycle's palette
            times = timeCycle(frame);
            r.laterFrame = times.total / (LastLimit - FirstLimit + 1);
        } else {
            r.incrementalCycle = times.total;
            r.firstCycleFrame = (times.total - times.first) / (LastLimit - FirstLimit);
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

// The least a frame can cost: every count looked up in a 401-entry table.
void colorFloor(benchmark::State &state)
{
    const std::size_t pixels = std::size_t(state.range(0)) * std::size_t(state.range(1));
    std::vector<quint16> counts(pixels);
    for (std::size_t i = 0; i < pixels; ++i)
        counts[i] = quint16((i * 2654435761u) % 402);
    std::vector<QRgb> table(402);
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = qRgb(int(i % 256), int(i * 7 % 256), int(i * 13 % 256));
    std::vector<QRgb> image(pixels);
    for (auto _ : state) {
        for (std::size_t i = 0; i < pixels; ++i)
            image[i] = table[counts[i]];
        benchmark::DoNotOptimize(image.data());
        benchmark::ClobberMemory();
    }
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

// The first frame after a resize, at limit 10: incremental (which also sets
// up its state) against a from-scratch frame into a fresh image, as the view
// computed every frame before it kept any state. The sizes alternate between
// two heights so that every incremental frame starts over.
void firstFrame(benchmark::State &state)
{
    const QSize alternating[] = {QSize(int(state.range(0)), int(state.range(1))),
                                 QSize(int(state.range(0)), int(state.range(1)) - 1)};
    QtPalette palette(Qt::black, Qt::white);
    defaultPalette(palette);
    FractalImage fractal;
    fractal.render(alternating[1], FirstLimit, palette);
    QElapsedTimer timer;
    double bestScratch = 1e9;
    double bestIncremental = 1e9;
    int round = 0;
    for (auto _ : state) {
        const QSize size = alternating[round++ % 2];
        timer.start();
        {
            QImage image;
            FractalImage::renderReference(image, size, FirstLimit, palette);
            benchmark::DoNotOptimize(image.constBits());
        }
        bestScratch = std::min(bestScratch, timer.nsecsElapsed() / 1e6);
        timer.start();
        benchmark::DoNotOptimize(fractal.render(size, FirstLimit, palette).constBits());
        bestIncremental = std::min(bestIncremental, timer.nsecsElapsed() / 1e6);
    }
    Results &r = results[int(state.range(0))];
    r.firstScratch = bestScratch;
    r.firstIncremental = bestIncremental;
    state.counters["scratch_ms"] = bestScratch;
    state.counters["incremental_ms"] = bestIncremental;
}

// The colour floor again, timed by hand so the ratios can use it.
void recordColorFloor(int w, int h)
{
    const std::size_t pixels = std::size_t(w) * std::size_t(h);
    std::vector<quint16> counts(pixels);
    for (std::size_t i = 0; i < pixels; ++i)
        counts[i] = quint16((i * 2654435761u) % 402);
    std::vector<QRgb> table(402, qRgb(1, 2, 3));
    std::vector<QRgb> image(pixels);
    QElapsedTimer timer;
    double best = 1e9;
    for (int round = 0; round < 20; ++round) {
        timer.start();
        for (std::size_t i = 0; i < pixels; ++i)
            image[i] = table[counts[i]];
        benchmark::DoNotOptimize(image.data());
        benchmark::ClobberMemory();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    results[w].colorFloor = best;
}

void ratios(benchmark::State &state)
{
    const int w = int(state.range(0));
    for (auto _ : state)
        recordColorFloor(w, int(state.range(1)));
    const Results &r = results[w];
    state.counters["scratch/incremental_cycle"] = r.scratchCycle / r.incrementalCycle;
    state.counters["later_frame/color_floor"] = r.laterFrame / r.colorFloor;
    state.counters["first_cycle_frame/color_floor"] = r.firstCycleFrame / r.colorFloor;
    state.counters["first_frame_incremental/scratch"] = r.firstIncremental / r.firstScratch;
    state.counters["color_floor_ms"] = r.colorFloor;
}

void forEachSize(benchmark::internal::Benchmark *b)
{
    for (const Sizes &s : sizes)
        b->Args({s.w, s.h});
}

void forEachSizeAndCycle(benchmark::internal::Benchmark *b)
{
    for (const Sizes &s : sizes) {
        b->Args({s.w, s.h, 0});
        b->Args({s.w, s.h, 1});
    }
}

} // namespace

BENCHMARK(colorFloor)->Apply(forEachSize)->Unit(benchmark::kMillisecond);
BENCHMARK(copyFloor)->Apply(forEachSize)->Unit(benchmark::kMillisecond);
BENCHMARK(firstFrame)->Apply(forEachSize)->Iterations(6)->Unit(benchmark::kMillisecond);
BENCHMARK(incrementalCycles)->Apply(forEachSizeAndCycle)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(fromScratchCycle)->Apply(forEachSize)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ratios)->Apply(forEachSize)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
