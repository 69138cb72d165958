// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

// The vector kernels, written once over a set of lane operations V and
// compiled in one translation unit per instruction set. Everything here has
// internal linkage, so no function built for a wider instruction set can be
// picked by the linker for a caller that runs on a narrower one.

#include "pure/orbitkernels.h"

#include <cstddef>
#include <cstdint>

namespace {

inline int lowestLane(unsigned bits)
{
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_ctz(bits);
#else
    int lane = 0;
    while ((bits & 1u) == 0) {
        bits >>= 1;
        ++lane;
    }
    return lane;
#endif
}

// V provides: Vec, Lanes, set1, load (unaligned), store (unaligned), add,
// sub, mul, sqrt, and lessEqual, which returns one bit a lane (ordered: NaN
// compares false, as in the scalar code). Each step depends on the one
// before, so one vector alone would wait on its multiplications most of the
// time: the kernels take Groups vectors side by side, Width pixels at once.
template<class V, int Groups>
struct Kernels
{
    using Vec = typename V::Vec;
    static constexpr int Width = V::Lanes * Groups;
    static_assert(Width <= OrbitKernels::MaxWidth, "callers pad for MaxWidth pixels at most");
    static_assert(Width <= 32, "one bit a pixel in an unsigned");

    struct Group
    {
        Vec cr[Groups];
        Vec ci[Groups];
        Vec zr[Groups];
        Vec zi[Groups];
    };

    static unsigned lessEqual(const Vec *a, Vec b)
    {
        unsigned bits = 0;
        for (int g = 0; g < Groups; ++g)
            bits |= V::lessEqual(a[g], b) << (g * V::Lanes);
        return bits;
    }

    // Takes the pixels in 'active' of z up to n steps of z <- z^2 + c, as the
    // scalar code does, pixel by pixel: one whose next z leaves the radius at
    // step j gets k[pixel] = base + j and stops counting. Returns the pixels
    // still inside, whose z is then the z after n steps; the z of the others
    // is of no use.
    static unsigned iterate(Group &p, unsigned active, int n, int base, std::uint16_t *k)
    {
        const Vec two = V::set1(2.0);
        const Vec radius = V::set1(OrbitKernels::EscapeRadiusSquared);
        for (int j = 1; active != 0 && j <= n; ++j) {
            Vec magnitude[Groups];
            for (int g = 0; g < Groups; ++g) {
                const Vec nzi = V::add(V::mul(V::mul(two, p.zr[g]), p.zi[g]), p.ci[g]);
                const Vec nzr = V::add(V::sub(V::mul(p.zr[g], p.zr[g]), V::mul(p.zi[g], p.zi[g])), p.cr[g]);
                magnitude[g] = V::add(V::mul(nzr, nzr), V::mul(nzi, nzi));
                p.zr[g] = nzr;
                p.zi[g] = nzi;
            }
            const unsigned inside = lessEqual(magnitude, radius) & active;
            for (unsigned left = active & ~inside; left != 0; left &= left - 1)
                k[lowestLane(left)] = std::uint16_t(base + j);
            active = inside;
        }
        return active;
    }

    static void append(OrbitKernels::Orbits out, std::size_t &n, unsigned pixels, const Group &p,
                       const std::uint32_t *xy)
    {
        double r[Width];
        double i[Width];
        for (int g = 0; g < Groups; ++g) {
            V::store(r + g * V::Lanes, p.zr[g]);
            V::store(i + g * V::Lanes, p.zi[g]);
        }
        for (; pixels != 0; pixels &= pixels - 1) {
            const int pixel = lowestLane(pixels);
            out.zr[n] = r[pixel];
            out.zi[n] = i[pixel];
            out.xy[n] = xy[pixel];
            ++n;
        }
    }

    static std::size_t row(const double *real, int w, double ci, int y, int steps, std::uint16_t *escape,
                           OrbitKernels::Orbits out)
    {
        const Vec ci2 = V::set1(ci * ci);
        const Vec one = V::set1(1.0);
        const Vec two = V::set1(2.0);
        const Vec quarter = V::set1(0.25);
        const Vec sixteenth = V::set1(0.0625);
        const Vec zero = V::set1(0.0);
        std::size_t n = 0;
        for (int x0 = 0; x0 < w; x0 += Width) {
            const int pixels = w - x0 < Width ? w - x0 : Width;
            const unsigned valid = pixels == 32 ? ~0u : (1u << pixels) - 1;
            Group p;
            Vec cardioid[Groups];
            Vec bulb[Groups];
            Vec edge[Groups];
            for (int g = 0; g < Groups; ++g) {
                const Vec cr = p.cr[g] = V::load(real + x0 + g * V::Lanes);
                p.ci[g] = V::set1(ci);
                p.zr[g] = zero;
                p.zi[g] = zero;
                // The main cardioid and the period-2 bulb, as OrbitStep::inBulbOrCardioid().
                const Vec b = V::add(cr, one);
                bulb[g] = V::add(V::mul(b, b), ci2);
                const Vec d = V::sub(cr, quarter);
                const Vec q = V::sqrt(V::add(V::mul(d, d), ci2));
                edge[g] = V::add(V::sub(q, V::mul(V::mul(two, q), q)), quarter);
                cardioid[g] = cr;
            }
            unsigned inside = lessEqual(bulb, sixteenth);
            for (int g = 0; g < Groups; ++g)
                inside |= V::lessEqual(cardioid[g], edge[g]) << (g * V::Lanes);

            std::uint16_t k[Width];
            for (int i = 0; i < Width; ++i)
                k[i] = (inside >> i & 1u) != 0 ? 0 : std::uint16_t(steps + 1);
            const unsigned pending = iterate(p, valid & ~inside, steps, 0, k);
            for (int i = 0; i < pixels; ++i)
                escape[x0 + i] = k[i];
            if (pending != 0 && out.zr == nullptr) {
                for (unsigned left = pending; left != 0; left &= left - 1)
                    ++n;
            } else if (pending != 0) {
                std::uint32_t xy[Width];
                for (int i = 0; i < Width; ++i)
                    xy[i] = std::uint32_t(x0 + i) | std::uint32_t(y) << 16;
                append(out, n, pending, p, xy);
            }
        }
        return n;
    }

    static std::size_t orbits(OrbitKernels::Orbits in, std::size_t n, OrbitKernels::Orbits out,
                              const OrbitKernels::Grid &grid, int from, int to)
    {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < n; i += Width) {
            const int pixels = n - i < std::size_t(Width) ? int(n - i) : Width;
            const unsigned valid = pixels == 32 ? ~0u : (1u << pixels) - 1;
            double cr[Width];
            double ci[Width];
            double zr[Width];
            double zi[Width];
            std::uint32_t xy[Width];
            // Pixels past the end repeat the first orbit, so every load stays
            // within the grid; their results are not used.
            for (int pixel = 0; pixel < Width; ++pixel) {
                const std::size_t at = i + std::size_t(pixel < pixels ? pixel : 0);
                xy[pixel] = in.xy[at];
                zr[pixel] = in.zr[at];
                zi[pixel] = in.zi[at];
                cr[pixel] = grid.real[xy[pixel] & 0xffffu];
                ci[pixel] = grid.imag[xy[pixel] >> 16];
            }
            Group p;
            for (int g = 0; g < Groups; ++g) {
                p.cr[g] = V::load(cr + g * V::Lanes);
                p.ci[g] = V::load(ci + g * V::Lanes);
                p.zr[g] = V::load(zr + g * V::Lanes);
                p.zi[g] = V::load(zi + g * V::Lanes);
            }
            std::uint16_t k[Width];
            for (int pixel = 0; pixel < Width; ++pixel)
                k[pixel] = std::uint16_t(to + 1);
            const unsigned pending = iterate(p, valid, to - from, from, k);
            for (int pixel = 0; pixel < pixels; ++pixel)
                grid.escape[(xy[pixel] >> 16) * grid.width + (xy[pixel] & 0xffffu)] = k[pixel];
            // Everything this group needs is read: its survivors may now
            // overwrite it, or anything before it.
            if (pending != 0)
                append(out, kept, pending, p, xy);
        }
        return kept;
    }

    static OrbitKernels::Functions functions() { return {&row, &orbits}; }
};

} // namespace
