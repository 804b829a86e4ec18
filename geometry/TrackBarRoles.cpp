#include "TrackBarRoles.h"

#include <cstdlib>

namespace Affine {

std::string ValueText(TParameter Parameter, int Position, std::string_view DecimalSeparator)
{
    if (Parameter != TParameter::Scale)
        return std::to_string(Position);
    // The quotient has one decimal place, so its text follows from the integer alone.
    const int Magnitude = std::abs(Position);
    std::string Text = Position < 0 ? "-" : "";
    Text += std::to_string(Magnitude / 10);
    Text += DecimalSeparator;
    Text += std::to_string(Magnitude % 10);
    Text += '0';
    return Text;
}

}  // namespace Affine
