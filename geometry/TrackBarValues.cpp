#include "TrackBarValues.h"

namespace Affine::inline AFFINE_EXTENDED_NAMESPACE {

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

void SetParameters(TRotatePoints& R, const TTrackBarPositions& Positions)
{
    R.FMoveX = Positions.MoveX;
    R.FMoveY = Positions.MoveY;
    R.FAngle = AngleFromPosition(Positions.Degrees);
    R.FScale = ScaleFromPosition(Positions.Tenths);
}

void LoadWindowTransformer(TRotatePoints& R, const TTrackBarPositions& Positions)
{
    R.SetRect({0, 0, 64, 64});
    R.CalcCenter();
    SetParameters(R, Positions);
}

}  // namespace Affine::inline AFFINE_EXTENDED_NAMESPACE
