// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "pure/orbitkernels.h"
#include "pure/orbitstep.h"

#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>

// One per instruction set, each in a file of its own built for that set; null
// where this build has none. Call one only once its set is known supported.
const OrbitKernels::Functions *orbitKernelsSse2();
const OrbitKernels::Functions *orbitKernelsAvx2();
const OrbitKernels::Functions *orbitKernelsAvx512();

namespace {

// The scalar path: one pixel at a time, the steps of FractalImage's
// reference.

std::size_t scalarRow(const double *real, int w, double ci, int y, int steps, std::uint16_t *escape,
                      OrbitKernels::Orbits out)
{
    const double ci2 = ci * ci;
    std::size_t n = 0;
    for (int x = 0; x < w; ++x) {
        const double cr = real[x];
        if (OrbitStep::inBulbOrCardioid(cr, ci2)) {
            escape[x] = 0;
            continue;
        }
        double zr = 0.0;
        double zi = 0.0;
        int k = 1;
        // k is the number of the step being tried, so it ends on the step that left the radius.
        // With steps = 100, an orbit that passes six steps and fails the seventh gives 7, and one
        // that never leaves gives 101.
        while (k <= steps && OrbitStep::stepInside(zr, zi, cr, ci))
            ++k;
        escape[x] = std::uint16_t(k);
        if (k > steps && out.zr == nullptr) {
            ++n;
        } else if (k > steps) {
            out.zr[n] = zr;
            out.zi[n] = zi;
            // x takes the low 16 bits and y the high 16, so both must stay below 65536: x = 3, y =
            // 2 packs to 0x20003.
            out.xy[n] = std::uint32_t(x) | std::uint32_t(y) << 16;
            ++n;
        }
    }
    return n;
}

std::size_t scalarOrbits(OrbitKernels::Orbits in, std::size_t n, OrbitKernels::Orbits out,
                         const OrbitKernels::Grid &grid, int from, int to)
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double zr = in.zr[i];
        double zi = in.zi[i];
        const std::uint32_t xy = in.xy[i];
        const double cr = grid.real[xy & 0xffffu];
        const double ci = grid.imag[xy >> 16];
        // Steps are numbered on from the earlier pass: with from = 100, an orbit that leaves on
        // its first step here gets 101.
        int k = from + 1;
        while (k <= to && OrbitStep::stepInside(zr, zi, cr, ci))
            ++k;
        grid.escape[(xy >> 16) * grid.width + (xy & 0xffffu)] = std::uint16_t(k);
        // kept never exceeds i and this orbit is already in locals, so writing over the input
        // arrays loses nothing unread.
        if (k > to) {
            out.zr[kept] = zr;
            out.zi[kept] = zi;
            out.xy[kept] = xy;
            ++kept;
        }
    }
    return kept;
}

const OrbitKernels::Functions scalarFunctions = {&scalarRow, &scalarOrbits};

// Both flags stay false where the compiler or processor test below does not apply, which makes
// functionsOf() return null for the two wide paths.
struct Cpu
{
    bool avx2 = false;
    bool avx512 = false;
    Cpu()
    {
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
        // These also check that the system saves the wide registers.
        __builtin_cpu_init();
        avx2 = __builtin_cpu_supports("avx2");
        avx512 = __builtin_cpu_supports("avx512f");
#endif
    }
};

const Cpu &cpu()
{
    static const Cpu detected;
    return detected;
}

const OrbitKernels::Functions *functionsOf(OrbitKernels::Path path)
{
    switch (path) {
    case OrbitKernels::Scalar:
        return &scalarFunctions;
    case OrbitKernels::Sse2:
        return orbitKernelsSse2();
    case OrbitKernels::Avx2:
        return cpu().avx2 ? orbitKernelsAvx2() : nullptr;
    case OrbitKernels::Avx512:
        return cpu().avx512 ? orbitKernelsAvx512() : nullptr;
    }
    return nullptr;
}

// In the order of Path, and in lower case because fromName() lowers only the text it is given.
const char *const names[OrbitKernels::PathCount] = {"scalar", "sse2", "avx2", "avx512"};

std::atomic<const OrbitKernels::Functions *> active{nullptr};
std::atomic<int> activePath{-1};

// The path must come from usable(): functions() dereferences the stored pointer without a null
// test.
void use(OrbitKernels::Path path)
{
    activePath.store(path);
    active.store(functionsOf(path));
}

void useEnvironmentOnce()
{
    // Initialising a function-local static runs the lambda once, even when several threads arrive
    // together; the others wait until the choice is stored.
    static const bool done = [] {
        use(OrbitKernels::fromName(std::getenv("VORLUNA_SIMD")));
        return true;
    }();
    (void)done;
}

} // namespace

bool OrbitKernels::supported(Path path)
{
    return path >= Scalar && path < PathCount && functionsOf(path) != nullptr;
}

OrbitKernels::Path OrbitKernels::usable(Path requested)
{
    // A value outside the enum starts from the widest path. The walk down ends at Scalar at the
    // latest, whose table is in every build: Avx512 on a processor with only AVX2 goes from 3 to
    // 2.
    int path = requested >= Scalar && requested < PathCount ? requested : PathCount - 1;
    while (path > Scalar && !supported(Path(path)))
        --path;
    return Path(path);
}

OrbitKernels::Path OrbitKernels::fromName(const char *name)
{
    if (name != nullptr) {
        for (int path = 0; path < PathCount; ++path) {
            const char *a = name;
            const char *b = names[path];
            // The end of names[path] also stops the loop, as a nonzero character cannot equal its
            // terminator. Both strings must end together, so "AVX2" matches but "avx" does not.
            while (*a != '\0' && std::tolower(static_cast<unsigned char>(*a)) == *b) {
                ++a;
                ++b;
            }
            if (*a == '\0' && *b == '\0')
                return usable(Path(path));
        }
    }
    return usable(Path(PathCount - 1));
}

const char *OrbitKernels::name(Path path)
{
    return path >= Scalar && path < PathCount ? names[path] : "";
}

OrbitKernels::Path OrbitKernels::current()
{
    useEnvironmentOnce();
    return Path(activePath.load());
}

OrbitKernels::Path OrbitKernels::select(Path requested)
{
    // The environment's choice has to be made first; otherwise the first later call to current()
    // or functions() would overwrite this one.
    useEnvironmentOnce();
    const Path path = usable(requested);
    use(path);
    return path;
}

const OrbitKernels::Functions &OrbitKernels::functions()
{
    // active is null until this has run.
    useEnvironmentOnce();
    return *active.load();
}
