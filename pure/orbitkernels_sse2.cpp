// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
// SSE2, the baseline of every x86-64 processor: two pixels a vector, four
// vectors side by side.

#include "pure/orbitkernels.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>

#include "pure/orbitkernels_impl.h"

namespace {

struct Sse2
{
    using Vec = __m128d;
    static constexpr int Lanes = 2;
    static Vec set1(double v) { return _mm_set1_pd(v); }
    static Vec load(const double *p) { return _mm_loadu_pd(p); }
    static void store(double *p, Vec v) { _mm_storeu_pd(p, v); }
    static Vec add(Vec a, Vec b) { return _mm_add_pd(a, b); }
    static Vec sub(Vec a, Vec b) { return _mm_sub_pd(a, b); }
    static Vec mul(Vec a, Vec b) { return _mm_mul_pd(a, b); }
    static Vec sqrt(Vec a) { return _mm_sqrt_pd(a); }
    static unsigned lessEqual(Vec a, Vec b) { return unsigned(_mm_movemask_pd(_mm_cmple_pd(a, b))); }
};

} // namespace

const OrbitKernels::Functions *orbitKernelsSse2()
{
    static const OrbitKernels::Functions functions = Kernels<Sse2, 4>::functions();
    return &functions;
}
#else
const OrbitKernels::Functions *orbitKernelsSse2()
{
    return nullptr;
}
#endif
