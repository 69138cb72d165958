#pragma once

// The vector kernels, written once over a set of lane operations V and
// compiled in one translation unit per instruction set. Everything here has
// internal linkage, so no function built for a wider instruction set can be
// picked by the linker for a caller that runs on a narrower one.

#include "render/orbitkernels.h"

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
// compares false, as in the scalar code).
template<class V>
struct Kernels
{
    using Vec = typename V::Vec;
    static constexpr int Lanes = V::Lanes;

    // Takes the lanes in 'active' of z up to n steps of z <- z^2 + c, as the
    // scalar code does, lane by lane: a lane whose next z leaves the radius at
    // step j gets k[lane] = base + j and stops counting. Returns the lanes
    // still inside, whose z is then the z after n steps; the z of the others
    // is of no use.
    static unsigned iterate(Vec cr, Vec ci, Vec &zr, Vec &zi, unsigned active, int n, int base,
                            std::uint16_t *k)
    {
        const Vec two = V::set1(2.0);
        const Vec radius = V::set1(65536.0);
        for (int j = 1; active != 0 && j <= n; ++j) {
            const Vec nzi = V::add(V::mul(V::mul(two, zr), zi), ci);
            const Vec nzr = V::add(V::sub(V::mul(zr, zr), V::mul(zi, zi)), cr);
            const unsigned inside = V::lessEqual(V::add(V::mul(nzr, nzr), V::mul(nzi, nzi)), radius) & active;
            for (unsigned left = active & ~inside; left != 0; left &= left - 1)
                k[lowestLane(left)] = std::uint16_t(base + j);
            active = inside;
            zr = nzr;
            zi = nzi;
        }
        return active;
    }

    static void append(OrbitKernels::Orbits out, std::size_t &n, unsigned lanes, Vec zr, Vec zi,
                       const std::uint32_t *xy)
    {
        double r[Lanes];
        double i[Lanes];
        V::store(r, zr);
        V::store(i, zi);
        for (; lanes != 0; lanes &= lanes - 1) {
            const int lane = lowestLane(lanes);
            out.zr[n] = r[lane];
            out.zi[n] = i[lane];
            out.xy[n] = xy[lane];
            ++n;
        }
    }

    static std::size_t row(const double *real, int w, double ci, int y, int steps, std::uint16_t *escape,
                           OrbitKernels::Orbits out)
    {
        const Vec vci = V::set1(ci);
        const Vec ci2 = V::set1(ci * ci);
        const Vec one = V::set1(1.0);
        const Vec two = V::set1(2.0);
        const Vec quarter = V::set1(0.25);
        const Vec sixteenth = V::set1(0.0625);
        const Vec zero = V::set1(0.0);
        std::size_t n = 0;
        for (int x0 = 0; x0 < w; x0 += Lanes) {
            const int lanes = w - x0 < Lanes ? w - x0 : Lanes;
            const unsigned valid = (1u << lanes) - 1;
            const Vec cr = V::load(real + x0);
            // The main cardioid and the period-2 bulb, as inBulbOrCardioid().
            const Vec b = V::add(cr, one);
            unsigned inside = V::lessEqual(V::add(V::mul(b, b), ci2), sixteenth);
            const Vec d = V::sub(cr, quarter);
            const Vec p = V::sqrt(V::add(V::mul(d, d), ci2));
            inside |= V::lessEqual(cr, V::add(V::sub(p, V::mul(V::mul(two, p), p)), quarter));

            std::uint16_t k[Lanes];
            for (int lane = 0; lane < Lanes; ++lane)
                k[lane] = (inside >> lane & 1u) != 0 ? 0 : std::uint16_t(steps + 1);
            Vec zr = zero;
            Vec zi = zero;
            const unsigned pending = iterate(cr, vci, zr, zi, valid & ~inside, steps, 0, k);
            for (int lane = 0; lane < lanes; ++lane)
                escape[x0 + lane] = k[lane];
            if (pending != 0) {
                std::uint32_t xy[Lanes];
                for (int lane = 0; lane < Lanes; ++lane)
                    xy[lane] = std::uint32_t(x0 + lane) | std::uint32_t(y) << 16;
                append(out, n, pending, zr, zi, xy);
            }
        }
        return n;
    }

    static std::size_t orbits(OrbitKernels::Orbits in, std::size_t n, OrbitKernels::Orbits out,
                              const OrbitKernels::Grid &grid, int from, int to)
    {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < n; i += Lanes) {
            const int lanes = n - i < std::size_t(Lanes) ? int(n - i) : Lanes;
            const unsigned valid = (1u << lanes) - 1;
            double cr[Lanes];
            double ci[Lanes];
            double zr[Lanes];
            double zi[Lanes];
            std::uint32_t xy[Lanes];
            // Lanes past the end repeat the first orbit, so every load stays
            // within the grid; their results are not used.
            for (int lane = 0; lane < Lanes; ++lane) {
                const std::size_t at = i + std::size_t(lane < lanes ? lane : 0);
                xy[lane] = in.xy[at];
                zr[lane] = in.zr[at];
                zi[lane] = in.zi[at];
                cr[lane] = grid.real[xy[lane] & 0xffffu];
                ci[lane] = grid.imag[xy[lane] >> 16];
            }
            std::uint16_t k[Lanes];
            for (int lane = 0; lane < Lanes; ++lane)
                k[lane] = std::uint16_t(to + 1);
            Vec vzr = V::load(zr);
            Vec vzi = V::load(zi);
            const unsigned pending = iterate(V::load(cr), V::load(ci), vzr, vzi, valid, to - from, from, k);
            for (int lane = 0; lane < lanes; ++lane)
                grid.escape[(xy[lane] >> 16) * grid.width + (xy[lane] & 0xffffu)] = k[lane];
            // Everything this group needs is read: its survivors may now
            // overwrite it, or anything before it.
            if (pending != 0)
                append(out, kept, pending, vzr, vzi, xy);
        }
        return kept;
    }

    static OrbitKernels::Functions functions() { return {&row, &orbits}; }
};

} // namespace
