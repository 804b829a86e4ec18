#include "TrackBarValues.h"

#include <cstdlib>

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

std::string DecimalText(int Position) { return std::to_string(Position); }

std::string ScaleText(int Position, const std::string& DecimalSeparator)
{
    // The quotient has one decimal place, so its text follows from the integer alone.
    const std::string Sign = Position < 0 ? "-" : "";
    const int Magnitude = std::abs(Position);
    return Sign + std::to_string(Magnitude / 10) + DecimalSeparator +
           std::to_string(Magnitude % 10) + "0";
}

}  // namespace Affine
