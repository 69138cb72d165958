// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include <cstddef>
#include <cstdint>

// The iteration at the heart of FractalImage, in one scalar and several
// vector forms, chosen once at run time from what the processor supports.
// Every form takes exactly the scalar steps (same operations in the same
// order, no fused multiply-add), so every path gives the same counts bit for
// bit; the vector forms only take several pixels side by side.
//
// VORLUNA_SIMD=scalar|sse2|avx2|avx512 in the environment, read once, asks
// for a path; a path the processor cannot run gives the best one below it, and
// any other value the best supported path.
class OrbitKernels
{
public:
    enum Path { Scalar, Sse2, Avx2, Avx512 };
    static constexpr int PathCount = 4;
    static constexpr int MaxWidth = 16; // pixels the widest kernel takes at once: padding callers provide
    // |z|^2 beyond this leaves; a z exactly on it stays inside. The scalar
    // step and every vector kernel compare against this one value.
    static constexpr double EscapeRadiusSquared = 65536.0;

    // Orbits still inside after a pass: their z and their pixel, x | y << 16.
    struct Orbits
    {
        double *zr;
        double *zi;
        std::uint32_t *xy;
    };

    // One row of the first pass: each pixel of row 'y' (c = real[x] + ci i)
    // from z = 0 up to 'steps' steps. Writes escape[x]: 0 inside the main
    // cardioid or the period-2 bulb, else the step its orbit left the radius,
    // else steps + 1, and then appends its orbit to 'out' (unless out.zr is
    // null). 'real' holds w values and MaxWidth - 1 readable ones after them;
    // 'out' room for w. Returns the number of pixels left pending.
    using RowFunction = std::size_t (*)(const double *real, int w, double ci, int y, int steps,
                                        std::uint16_t *escape, Orbits out);

    // Takes n orbits (z after 'from' steps) on up to 'to' steps, writing the
    // escape value of each pixel into escape[y * width + x] as above, and the
    // orbits still inside to 'out', in order; 'out' may be 'in' or lie before it
    // in the same arrays. Returns their number.
    struct Grid
    {
        const double *real;
        const double *imag;
        std::uint16_t *escape;
        std::size_t width;
    };
    using OrbitFunction = std::size_t (*)(Orbits in, std::size_t n, Orbits out, const Grid &grid, int from, int to);

    struct Functions
    {
        RowFunction row;
        OrbitFunction orbits;
    };

    // Whether this build and this processor can run 'path'.
    static bool supported(Path path);
    // The best supported path at or below 'requested'.
    static Path usable(Path requested);
    // The path a VORLUNA_SIMD value asks for, made usable; null or unknown
    // values give the best supported path. Names are matched in any case.
    static Path fromName(const char *name);
    static const char *name(Path path);

    // The path in use: the environment's choice until select() changes it.
    static Path current();
    // Switches to usable(requested) for later calls and returns it (for
    // tests and benchmarks; not meant to race with rendering).
    static Path select(Path requested);
    static const Functions &functions();
};
