// Compiled with AFFINE_INTEGER_EXTENDED (bench/CMakeLists.txt).
#include "bench/PreviewBench.h"

namespace Affine {

void RenderIntegerPreviews(benchmark::State& State, const TConstGreyRaster& Picture,
                           const TTrackBarPositions& Positions, int N)
{
    static_assert(!NativeExtended);
    RenderPreviews(State, Picture, Positions, N);
}

}  // namespace Affine
