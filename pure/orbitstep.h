// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include "pure/orbitkernels.h"

#include <cmath>

// The steps of one pixel, as the scalar kernel and FractalImage's
// from-scratch reference both take them, so that their counts agree bit for
// bit. Only files built for the baseline instruction set include this: an
// inline function compiled with -mavx2 could be the copy the linker keeps.
namespace OrbitStep {

// Whether c lies in the main cardioid or the period-2 bulb (ci2 = ci * ci).
inline bool inBulbOrCardioid(double cr, double ci2)
{
    const double b = cr + 1.0;
    if (b * b + ci2 <= 0.0625)
        return true;
    const double d = cr - 0.25;
    const double q = d * d + ci2;
    const double p = std::sqrt(q);
    return cr <= p - 2.0 * p * p + 0.25;
}

// One step z <- z^2 + c; false, leaving z as it was, when the new z is
// outside the radius.
inline bool stepInside(double &zr, double &zi, double cr, double ci)
{
    const double nzi = 2.0 * zr * zi + ci;
    const double nzr = zr * zr - zi * zi + cr;
    if (!(nzr * nzr + nzi * nzi <= OrbitKernels::EscapeRadiusSquared))
        return false;
    zr = nzr;
    zi = nzi;
    return true;
}

} // namespace OrbitStep
