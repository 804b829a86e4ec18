// Compiled with AFFINE_INTEGER_EXTENDED (bench/CMakeLists.txt): calls resampling_integer.
#include "bench/PreviewBench.h"

namespace Affine {

std::vector<std::uint8_t> RenderIntegerPreviews(benchmark::State& State, const TConstGreyRaster& Picture,
                                                const TTrackBarPositions& Positions, int N)
{
    // Fails the build if the integer definition is not in force, since the run would then time the
    // native long double as integer arithmetic.
    static_assert(!NativeExtended);
    return RenderPreviews(State, Picture, Positions, N);
}

}  // namespace Affine
