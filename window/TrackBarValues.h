// What a track bar position means: the transformer parameter it sets and the text its label shows.
#pragma once

#include <string>

namespace Affine {

// Degrees to radians: position x 0.017453292519943295769, formed in extended precision.
double AngleFromPosition(int Position);
// Tenths to a factor: a division by 10 (not a multiplication by 0.1), formed in extended precision.
double ScaleFromPosition(int Position);

// The position in decimal, without grouping.
std::string DecimalText(int Position);
// Position / 10 with at least one digit before the separator and exactly two after it: 0.10, 10.00.
std::string ScaleText(int Position, const std::string& DecimalSeparator);

}  // namespace Affine
