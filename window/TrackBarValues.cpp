#include "TrackBarValues.h"

#include "geometry/PointEx.h"

namespace Affine {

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

}  // namespace Affine
