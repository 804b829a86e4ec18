// The track bars' states the benchmarks time, from the window's start: the start itself, the turned
// and scaled mapping that every resampler measured shares (37 degrees, scale 1.7), and a shrunk one.
#pragma once

#include <string>

#include "geometry/TrackBarRoles.h"

namespace Affine {

inline constexpr TTrackBarPositions StartUp = StartPositions();
inline constexpr TTrackBarPositions Turned{StartUp.MoveX, StartUp.MoveY, 37, 17};
inline constexpr TTrackBarPositions Shrunk{StartUp.MoveX, StartUp.MoveY, 0, 1};

// A state as a benchmark's label, "X,Y,DEGREES,TENTHS": what scripts/web_bench.py hands the page to
// time the same state.
inline std::string Label(const TTrackBarPositions& P)
{
    return std::to_string(P.MoveX) + "," + std::to_string(P.MoveY) + "," + std::to_string(P.Degrees) + "," +
           std::to_string(P.Tenths);
}

}  // namespace Affine
