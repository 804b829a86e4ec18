// What the track bars' positions mean for the transformer: its parameters, and the transformer as
// the window holds it.
#pragma once

#include "RotatePoints.h"

namespace Affine {

// The four positions: translation in pixels, angle in whole degrees, scale in tenths.
struct TTrackBarPositions {
    int MoveX = 0;
    int MoveY = 0;
    int Degrees = 0;
    int Tenths = 10;
};

}  // namespace Affine

namespace Affine::inline AFFINE_EXTENDED_NAMESPACE {

// Degrees to radians: position x 0.017453292519943295769, formed in extended precision.
double AngleFromPosition(int Position);
// Tenths to a factor: a division by 10 (not a multiplication by 0.1), formed in extended precision.
double ScaleFromPosition(int Position);

// Writes the four parameters in the order FMoveX, FMoveY, FAngle, FScale.
void SetParameters(TRotatePoints& R, const TTrackBarPositions& Positions);

// The transformer as the window's source view leaves it: the corners of the 64 x 64 preview about
// their centre (32, 32), and the parameters of Positions. Results are not yet transformed.
void LoadWindowTransformer(TRotatePoints& R, const TTrackBarPositions& Positions);

}  // namespace Affine::inline AFFINE_EXTENDED_NAMESPACE
