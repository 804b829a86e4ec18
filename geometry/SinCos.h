// The joint sine and cosine of a double, each correctly rounded to the extended format (to nearest,
// ties to even): the same bits on every processor, whatever its run-time library would give.
#pragma once

#include "Extended.h"

namespace Affine {

struct TSinCos {
    TExtended Sin = 0.0;
    TExtended Cos = 1.0;
};

// Angle in radians, any double; a NaN or an infinity gives NaN for both.
TSinCos SinCosEx(double Angle);

// The same computation begun at FirstLimbs 64-bit limbs of precision (3, 6 or 12) instead of the
// fewest: every level must give the same bits, though the first nearly always decides. For tests.
TSinCos SinCosFromLimbs(double Angle, int FirstLimbs);

}  // namespace Affine
