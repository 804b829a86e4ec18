#include "TrackBarRoles.h"

#include <cstdlib>

namespace Affine {

int TTrackBarPositions::Of(TParameter Parameter) const
{
    switch (Parameter) {
    case TParameter::MoveX: return MoveX;
    case TParameter::MoveY: return MoveY;
    case TParameter::Angle: return Degrees;
    case TParameter::Scale: return Tenths;
    }
    return 0;
}

std::string ValueText(TParameter Parameter, int Position, std::string_view DecimalSeparator)
{
    if (Parameter != TParameter::Scale)
        return std::to_string(Position);
    // The quotient has one decimal place, so its text follows from the integer alone.
    const int Magnitude = std::abs(Position);
    return (Position < 0 ? "-" : "") + std::to_string(Magnitude / 10) + std::string(DecimalSeparator) +
           std::to_string(Magnitude % 10) + "0";
}

}  // namespace Affine
