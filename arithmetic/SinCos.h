// The joint sine and cosine of a double, each correctly rounded to the extended format (to nearest,
// ties to even): the same bits on every processor, whatever its run-time library would give.
#pragma once

#include "Extended.h"

namespace Affine { inline namespace AFFINE_EXTENDED_NAMESPACE {

struct TSinCos {
    TExtended Sin = 0.0;
    TExtended Cos = 1.0;
};

// Angle in radians, any double; a NaN or an infinity gives NaN for both.
TSinCos SinCosEx(double Angle);

} }  // namespace Affine::AFFINE_EXTENDED_NAMESPACE
