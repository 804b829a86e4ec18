// What a track bar position means for the transformer's parameter it sets.
#pragma once

namespace Affine {

// Degrees to radians: position x 0.017453292519943295769, formed in extended precision.
double AngleFromPosition(int Position);
// Tenths to a factor: a division by 10 (not a multiplication by 0.1), formed in extended precision.
double ScaleFromPosition(int Position);

}  // namespace Affine
