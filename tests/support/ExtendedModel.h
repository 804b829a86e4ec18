// The program's extended values in the MPFR model of the x87's format, whichever form the
// extended type takes on this processor.
#pragma once

#include "Mpfr.h"
#include "arithmetic/Extended.h"

namespace Affine::Testing {

inline TX87 ToModel(const TSoftExtended& V)
{
    switch (V.Kind()) {
    case TSoftExtended::TKind::Finite:
        return TX87::Exactly(V.Negative(), V.Significand(), long(V.Exponent()) - 63);
    case TSoftExtended::TKind::Zero:
        return TX87(V.Negative() ? -0.0 : 0.0);
    default:
        return TX87(V.ToDouble());  // an infinity or a NaN
    }
}

inline TX87 ToModel(long double V) { return TX87(V); }

}  // namespace Affine::Testing
