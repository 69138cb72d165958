// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
// AVX2 (built with -mavx2 and nothing more, so no fused multiply-add): four
// pixels a vector, two vectors side by side. Only called on processors that
// report AVX2.

#include "pure/orbitkernels.h"

#ifdef __AVX2__
#include <immintrin.h>

#include "pure/orbitkernels_impl.h"

namespace {

struct Avx2
{
    using Vec = __m256d;
    static constexpr int Lanes = 4;
    static Vec set1(double v) { return _mm256_set1_pd(v); }
    static Vec load(const double *p) { return _mm256_loadu_pd(p); }
    static void store(double *p, Vec v) { _mm256_storeu_pd(p, v); }
    static Vec add(Vec a, Vec b) { return _mm256_add_pd(a, b); }
    static Vec sub(Vec a, Vec b) { return _mm256_sub_pd(a, b); }
    static Vec mul(Vec a, Vec b) { return _mm256_mul_pd(a, b); }
    static Vec sqrt(Vec a) { return _mm256_sqrt_pd(a); }
    static unsigned lessEqual(Vec a, Vec b) { return unsigned(_mm256_movemask_pd(_mm256_cmp_pd(a, b, _CMP_LE_OQ))); }
};

} // namespace

const OrbitKernels::Functions *orbitKernelsAvx2()
{
    static const OrbitKernels::Functions functions = Kernels<Avx2, 2>::functions();
    return &functions;
}
#else
const OrbitKernels::Functions *orbitKernelsAvx2()
{
    return nullptr;
}
#endif
