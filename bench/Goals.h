// The speed goals of the native benchmarks, as ratios of medians (lower is better); the page's are
// in scripts/web_bench.py. Goals live here, never in timed tests.
#pragma once

namespace Affine::Goals {

inline constexpr double PreviewOverWarpAffine = 0.4;    // one thread, 64 x 64
inline constexpr double PreviewOverQPainter = 0.55;     // Qt's smooth transform of an image
inline constexpr double StepOverFrameCopies = 0.5;      // a whole track-bar step over memcpy of two frames
inline constexpr double LargePerPixelOverSmall = 1.1;   // 1024 x 1024 a pixel over 64 x 64 a pixel

}  // namespace Affine::Goals
