// The preview benchmark's body: the resampling core over and over at one mapping. Compiled once with
// the build's own extended type and, in IntegerPreview.cpp, once with the extended arithmetic in
// integers; the inline namespace keeps the two apart.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/PreviewMapping.h"
#include "resampling/RenderPreview.h"
#include "tests/support/PlainPreview.h"

namespace Affine { inline namespace AFFINE_EXTENDED_NAMESPACE {

// Renders the N x N preview of Positions over and over; returns the bytes of the last one.
inline std::vector<std::uint8_t> RenderPreviews(benchmark::State& State, const TConstGreyRaster& Picture,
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
    return Target;
}

// The same preview from the plain per-pixel oracle, rejected pixels left 0 as RenderPreviews leaves
// them.
inline std::vector<std::uint8_t> OraclePreview(const TConstGreyRaster& Picture, const TTrackBarPositions& Positions,
                                               int N)
{
    TRotatePoints R;
    LoadMapping(R, Positions, N);
    std::vector<std::uint8_t> Target(std::size_t(N) * N);
    PlainRenderPreview(R, Picture, {0, 0, Picture.Width, Picture.Height}, {Target.data(), N, N, N}, N, N);
    return Target;
}

} }  // namespace Affine::AFFINE_EXTENDED_NAMESPACE

namespace Affine {

// The same run by the core built with the extended arithmetic in integers (resampling_integer), as
// processors whose long double is not the x87's format run it.
std::vector<std::uint8_t> RenderIntegerPreviews(benchmark::State& State, const TConstGreyRaster& Picture,
                                                const TTrackBarPositions& Positions, int N);

}  // namespace Affine
