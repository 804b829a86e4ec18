#include "TrackBarValues.h"

#include "geometry/PointEx.h"

namespace Affine {

namespace {
constexpr TExtended DegreesToRadians = 0.017453292519943295769L;
}

double AngleFromPosition(int Position)
{
    return static_cast<double>(Position * DegreesToRadians);
}

double ScaleFromPosition(int Position)
{
    return static_cast<double>(TExtended(Position) / TExtended(10));
}

}  // namespace Affine
