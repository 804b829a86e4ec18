// Speed of the resampling core against what a user would otherwise reach for (OpenCV's warpAffine),
// and of the core with the extended arithmetic in integers beside the x87's. No GUI toolkit: the
// picture comes from its committed file. Prints ratios of medians.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdlib>
#include <iostream>

#include "bench/Medians.h"
#include "bench/PreviewBench.h"
#include "tests/support/Bmp.h"

using namespace Affine;

namespace {

const TTrackBarPositions StartUp{148, 208, 0, 10};
const TTrackBarPositions Turned{148, 208, 37, 17};  // the mapping every resampler measured shares
const TTrackBarPositions Shrunk{148, 208, 0, 1};
const TTrackBarPositions MostlyOutside{340, 460, 0, 100};

const Testing::TTestRaster& Picture()
{
    static const Testing::TTestRaster Picture = [] {
        Testing::TTestRaster Read;
        if (!Testing::ReadBmp(AFFINE_SOURCE_DIR "/window/resources/picture.bmp", Read)) {
            std::cerr << "core_bench: cannot read the picture\n";
            std::exit(2);
        }
        return Read;
    }();
    return Picture;
}

void BM_RenderPreview(benchmark::State& State, TTrackBarPositions Positions, int N)
{
    RenderPreviews(State, Picture().View(), Positions, N);
}

#if AFFINE_BENCH_INTEGER
void BM_RenderIntegerPreview(benchmark::State& State, TTrackBarPositions Positions, int N)
{
    RenderIntegerPreviews(State, Picture().View(), Positions, N);
}
#endif

void BM_WarpAffine(benchmark::State& State, TTrackBarPositions Positions)
{
    cv::setNumThreads(1);
    const TConstGreyRaster View = Picture().View();
    const cv::Mat Source(View.Height, View.Width, CV_8UC1, const_cast<std::uint8_t*>(View.Bits),
                         std::size_t(View.Stride));
    cv::Mat Target(64, 64, CV_8UC1, cv::Scalar(255));
    const TAffine M = AffineOf(Positions);
    const cv::Mat Matrix = (cv::Mat_<double>(2, 3) << M.A, M.B, M.Tx, M.C, M.D, M.Ty);
    for (auto _ : State) {
        cv::warpAffine(Source, Target, Matrix, Target.size(), cv::INTER_LINEAR | cv::WARP_INVERSE_MAP,
                       cv::BORDER_TRANSPARENT);
        benchmark::DoNotOptimize(Target.data);
        benchmark::ClobberMemory();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Aggregated(benchmark::RegisterBenchmark("preview/startup", BM_RenderPreview, StartUp, 64));
    Aggregated(benchmark::RegisterBenchmark("preview/turned", BM_RenderPreview, Turned, 64));
#if AFFINE_BENCH_INTEGER
    Aggregated(benchmark::RegisterBenchmark("preview/turned_portable", BM_RenderIntegerPreview, Turned, 64));
#endif
    Aggregated(benchmark::RegisterBenchmark("preview/shrunk", BM_RenderPreview, Shrunk, 64));
    Aggregated(benchmark::RegisterBenchmark("preview/mostly_outside", BM_RenderPreview, MostlyOutside, 64));
    Aggregated(benchmark::RegisterBenchmark("warpAffine/turned", BM_WarpAffine, Turned));
    Aggregated(benchmark::RegisterBenchmark("preview256/turned", BM_RenderPreview, Turned, 256));
    Aggregated(benchmark::RegisterBenchmark("preview1024/turned", BM_RenderPreview, Turned, 1024));
    TMedianReporter Reporter;
    benchmark::RunSpecifiedBenchmarks(&Reporter);

    std::cout << "\n";
    Reporter.Ratio("preview/warpAffine", "preview/turned", "warpAffine/turned");
    Reporter.Ratio("preview/turned_portable/preview/turned", "preview/turned_portable", "preview/turned");
    Reporter.Ratio("preview1024/preview64 per pixel", "preview1024/turned", "preview/turned", 1024.0 * 1024 / (64 * 64));
    return 0;
}
