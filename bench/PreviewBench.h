// The preview benchmark's body: the resampling core over and over at one mapping. Compiled once with
// the build's own extended type and, in IntegerPreview.cpp, once with the extended arithmetic in
// integers; the inline namespace keeps the two apart.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/PreviewMapping.h"
#include "resampling/RenderPreview.h"

namespace Affine::inline AFFINE_EXTENDED_NAMESPACE {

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

}  // namespace Affine::inline AFFINE_EXTENDED_NAMESPACE

namespace Affine {

// The same run by the core built with the extended arithmetic in integers (resampling_integer), as
// processors whose long double is not the x87's format run it.
void RenderIntegerPreviews(benchmark::State& State, const TConstGreyRaster& Picture,
                           const TTrackBarPositions& Positions, int N);

}  // namespace Affine
