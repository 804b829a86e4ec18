#include "TrackBarValues.h"

namespace Affine { inline namespace AFFINE_EXTENDED_NAMESPACE {

double AngleFromPosition(int Position)
{
    // 0.017453292519943295769 rounded to the extended format; the tests check it against the decimal
    // (docs/exactness.md, "The extended format in integers").
    const TExtended DegreesToRadians = ExtendedFromParts(false, -6, 0x8EFA351294E9C8AE);
    return static_cast<double>(Position * DegreesToRadians);
}

double ScaleFromPosition(int Position)
{
    return static_cast<double>(TExtended(Position) / TExtended(10));
}

void WriteParameter(TRotatePoints& R, TParameter Parameter, int Position)
{
    switch (Parameter) {
    case TParameter::MoveX: R.FMoveX = Position; break;
    case TParameter::MoveY: R.FMoveY = Position; break;
    case TParameter::Angle: R.FAngle = AngleFromPosition(Position); break;
    case TParameter::Scale: R.FScale = ScaleFromPosition(Position); break;
    }
}

void SetParameters(TRotatePoints& R, const TTrackBarPositions& Positions)
{
    for (const TTrackBarRole& Role : TrackBarRoles)
        WriteParameter(R, Role.Parameter, Positions.Of(Role.Parameter));
}

} }  // namespace Affine::AFFINE_EXTENDED_NAMESPACE
