// The sine and cosine's precision levels one by one, for the tests that hold each against MPFR: the
// first level nearly always decides, so the later ones would otherwise go untested.
#pragma once

#include "SinCos.h"

namespace Affine { inline namespace AFFINE_EXTENDED_NAMESPACE {

// SinCosEx begun at FirstLimbs 64-bit limbs of precision (3, 6 or 12) instead of the fewest: every
// level must give the same bits.
TSinCos SinCosFromLimbs(double Angle, int FirstLimbs);

} }  // namespace Affine::AFFINE_EXTENDED_NAMESPACE
