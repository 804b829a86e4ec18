// The track bars' table as the page's script reads it: JSON, an array in the order of the bars,
// each with its components' ids (trackBar, valueLabel, marker, heading: "" if none), its numbers
// (minimum, maximum, start, pageStep, positionsPerUnit) and the text its value label shows at the
// start (startText, with "." before decimals). The build writes it into the page.
#pragma once

#include <string>

namespace Affine {

std::string TrackBarTableJson();

}  // namespace Affine
