// The preview benchmark's body, compiled twice: with the build's own extended type and, in
// PortablePreview.cpp, with the extended arithmetic in integers.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/PreviewMapping.h"
#include "window/RenderPreview.h"

namespace Affine {

inline void RenderPreviews(benchmark::State& State, const TConstGreyRaster& Picture,
                           const TTrackBarPositions& Positions, int N)
{
    TRotatePoints R;
    LoadMapping(R, Positions, N);
    std::vector<std::uint8_t> Target(std::size_t(N) * N);
    const TGreyRaster View{Target.data(), N, N, N};
    for (auto _ : State) {
        RenderPreview(R, Picture, {0, 0, Picture.Width, Picture.Height}, View, N, N);
        benchmark::DoNotOptimize(Target.data());
        benchmark::ClobberMemory();
    }
    State.SetItemsProcessed(State.iterations() * N * N);
}

}  // namespace Affine
