// The mappings the benchmarks share: the window's transformer at given track-bar positions, and
// the same mapping scaled to a larger output square.
#pragma once

#include "geometry/RotatePoints.h"
#include "window/TrackBarValues.h"

namespace Affine {

struct TTrackBarPositions {
    int MoveX, MoveY, Degrees, Tenths;
};

// The transformer as the window holds it for an N x N output: the square (0, 0, N, N) about its
// centre, scaled by 64 / N so that it frames the same region of the picture as the 64 x 64 preview.
inline void LoadMapping(TRotatePoints& R, const TTrackBarPositions& P, int N = 64)
{
    R.SetRect({0, 0, N, N});
    R.CalcCenter();
    R.FAngle = AngleFromPosition(P.Degrees);
    R.FScale = ScaleFromPosition(P.Tenths) * 64 / N;
    R.FMoveX = P.MoveX + 32 - N / 2.0;
    R.FMoveY = P.MoveY + 32 - N / 2.0;
}

}  // namespace Affine
