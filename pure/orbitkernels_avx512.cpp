// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
// AVX-512 (built with -mavx512f and nothing more, so no fused multiply-add):
// eight pixels a vector, two vectors side by side. Only called on processors
// that report AVX-512F.

#include "pure/orbitkernels.h"

#ifdef __AVX512F__
#include <immintrin.h>

#include "pure/orbitkernels_impl.h"

namespace {

struct Avx512
{
    using Vec = __m512d;
    static constexpr int Lanes = 8;
    static Vec set1(double v) { return _mm512_set1_pd(v); }
    static Vec load(const double *p) { return _mm512_loadu_pd(p); }
    static void store(double *p, Vec v) { _mm512_storeu_pd(p, v); }
    static Vec add(Vec a, Vec b) { return _mm512_add_pd(a, b); }
    static Vec sub(Vec a, Vec b) { return _mm512_sub_pd(a, b); }
    static Vec mul(Vec a, Vec b) { return _mm512_mul_pd(a, b); }
    static Vec sqrt(Vec a) { return _mm512_sqrt_pd(a); }
    static unsigned lessEqual(Vec a, Vec b) { return unsigned(_mm512_cmp_pd_mask(a, b, _CMP_LE_OQ)); }
};

} // namespace

const OrbitKernels::Functions *orbitKernelsAvx512()
{
    static const OrbitKernels::Functions functions = Kernels<Avx512, 2>::functions();
    return &functions;
}
#else
const OrbitKernels::Functions *orbitKernelsAvx512()
{
    return nullptr;
}
#endif
