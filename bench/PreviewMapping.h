// The mappings the benchmarks share: the window's transformer at given track-bar positions, the
// same mapping scaled to a larger output square, and that mapping as a 2 x 3 matrix for the peers.
#pragma once

#include <cmath>

#include "tests/support/WindowTransformer.h"

namespace Affine { inline namespace AFFINE_EXTENDED_NAMESPACE {

// The transformer as the window holds it for an N x N output: the square (0, 0, N, N) about its
// centre, scaled by 64 / N so that it frames the same region of the picture as the 64 x 64 preview.
inline void LoadMapping(TRotatePoints& R, const TTrackBarPositions& P, int N = 64)
{
    LoadWindowTransformer(R, P);
    if (N == 64)
        return;
    R.SetRect({0, 0, N, N});
    R.CalcCenter();
    R.FScale = R.FScale * 64 / N;
    R.FMoveX = P.MoveX + 32 - N / 2.0;
    R.FMoveY = P.MoveY + 32 - N / 2.0;
}

// The target-to-source map of the 64 x 64 preview as a 2 x 3 matrix: X = A x + B y + Tx,
// Y = C x + D y + Ty, in doubles, as a general-purpose resampler takes it.
struct TAffine {
    double A, B, C, D, Tx, Ty;
};

inline TAffine AffineOf(const TTrackBarPositions& P)
{
    const double Angle = AngleFromPosition(P.Degrees), Scale = ScaleFromPosition(P.Tenths);
    const double Cos = std::cos(Angle) * Scale, Sin = std::sin(Angle) * Scale;
    return {Cos, -Sin, Sin, Cos, 32 + P.MoveX - Cos * 32 + Sin * 32, 32 + P.MoveY - Sin * 32 - Cos * 32};
}

} }  // namespace Affine::AFFINE_EXTENDED_NAMESPACE
