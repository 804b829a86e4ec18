// Speed of the resampling core against what a user would otherwise reach for (OpenCV's warpAffine),
// and of the core with the extended arithmetic in integers beside the x87's. No GUI toolkit: the
// picture comes from its committed file. Prints ratios of medians, and the preview's cycles a pixel
// at a clock it measures.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <vector>

#include "bench/Check.h"
#include "bench/Clock.h"
#include "bench/Goals.h"
#include "bench/Medians.h"
#include "bench/OperationMix.h"
#include "bench/PreviewBench.h"
#include "bench/States.h"
#include "tests/support/Bmp.h"

using namespace Affine;

namespace {

const TTrackBarPositions MostlyOutside{340, 460, 0, 100};

const Testing::TTestRaster& Picture()
{
    static const Testing::TTestRaster Picture = [] {
        Testing::TTestRaster Read;
        if (!Testing::ReadBmp(AFFINE_SOURCE_DIR "/demo/resources/picture.bmp", Read)) {
            std::cerr << "core_bench: cannot read the picture\n";
            std::exit(2);
        }
        return Read;
    }();
    return Picture;
}

// The native line runs the x87's form where long double is that format (x86-64): the integer
// form has a line of its own.
#if AFFINE_BENCH_INTEGER
static_assert(NativeExtended);
#endif

void BM_RenderPreview(benchmark::State& State, TTrackBarPositions Positions, int N)
{
    const std::vector<std::uint8_t> Made = RenderPreviews(State, Picture().View(), Positions, N);
    Check(State, Made == OraclePreview(Picture().View(), Positions, N), "the preview is not the oracle's");
    State.SetLabel(Label(Positions));
}

#if AFFINE_BENCH_INTEGER
void BM_RenderIntegerPreview(benchmark::State& State, TTrackBarPositions Positions, int N)
{
    const std::vector<std::uint8_t> Made = RenderIntegerPreviews(State, Picture().View(), Positions, N);
    Check(State, Made == OraclePreview(Picture().View(), Positions, N), "the preview is not the oracle's");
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
    // The matrix as its label, "A,B,TX,C,D,TY" to the last bit: what scripts/web_bench.py hands
    // OpenCV.js to time the same mapping in the browser.
    std::ostringstream Label;
    Label << std::setprecision(17) << M.A << ',' << M.B << ',' << M.Tx << ',' << M.C << ',' << M.D << ',' << M.Ty;
    State.SetLabel(Label.str());
    for (auto _ : State) {
        cv::warpAffine(Source, Target, Matrix, Target.size(), cv::INTER_LINEAR | cv::WARP_INVERSE_MAP,
                       cv::BORDER_TRANSPARENT);
        benchmark::DoNotOptimize(Target.data);
        benchmark::ClobberMemory();
    }
    // Its positions are whole 32nds of a pixel, so its greys lie a few levels from the exact ones
    // where the picture changes fast (up to 255 / 64 from the position alone); a wrong mapping
    // lies tens of levels away.
    std::vector<std::uint8_t> Grey(Target.datastart, Target.dataend);
    const int Apart = MostLevelsApart(Grey, OraclePreview(View, Positions, 64));
    Check(State, Apart <= 5, "warpAffine's greys lie " + std::to_string(Apart) + " levels from the oracle's");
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
    Reporter.Ratio("preview/warpAffine", "preview/turned", "warpAffine/turned", Goals::PreviewOverWarpAffine);
    Reporter.Ratio("preview/turned_portable/preview/turned", "preview/turned_portable", "preview/turned", {});
    Reporter.Ratio("preview1024/preview64 per pixel", "preview1024/turned", "preview/turned",
                   Goals::LargePerPixelOverSmall, 1024.0 * 1024 / (64 * 64));
    const double Hz = MeasuredClockHz();
    std::cout << "clock: " << Hz / 1e9 << " GHz (measured: dependent additions, one a cycle)\n";
    Reporter.CyclesPerPixel("preview/turned", Hz, 64 * 64);
    Reporter.CyclesPerPixel("preview1024/turned", Hz, 1024 * 1024);
    // The bound beside them: the kernel's operations alone, as fast as this processor runs them.
    for (const TMixFigure& Figure : OperationMixFigures(Hz))
        std::cout << "cycles " << Figure.Name << ": " << Figure.Cycles << "\n";
    return AnyCheckFailed() ? 1 : 0;
}
