// The transformer as the window holds it after its source view's first paint, set up in one line for
// the tests, the digest grid and the benchmarks. Header-only, so that it takes the extended form of
// whoever includes it (the integer digest grid and benchmark included).
#pragma once

#include "geometry/TrackBarValues.h"

namespace Affine { inline namespace AFFINE_EXTENDED_NAMESPACE {

// The corners of the 64 x 64 preview about their centre (32, 32), and the parameters of Positions.
// Results are not yet transformed.
inline void LoadWindowTransformer(TRotatePoints& R, const TTrackBarPositions& Positions)
{
    R.SetRect({0, 0, 64, 64});
    R.CalcCenter();
    SetParameters(R, Positions);
}

} }  // namespace Affine::AFFINE_EXTENDED_NAMESPACE
