// What a track bar's position means for the transformer: the parameter it writes, formed as the
// window forms it.
#pragma once

#include "RotatePoints.h"
#include "TrackBarRoles.h"

namespace Affine { inline namespace AFFINE_EXTENDED_NAMESPACE {

// Degrees to radians: position x 0.017453292519943295769, formed in extended precision.
double AngleFromPosition(int Position);
// Tenths to a factor: a division by 10 (not a multiplication by 0.1), formed in extended precision.
double ScaleFromPosition(int Position);

// Writes the one parameter that a bar at Position sets.
void WriteParameter(TRotatePoints& R, TParameter Parameter, int Position);
// Writes the four parameters in the order FMoveX, FMoveY, FAngle, FScale.
void SetParameters(TRotatePoints& R, const TTrackBarPositions& Positions);

} }  // namespace Affine::AFFINE_EXTENDED_NAMESPACE
