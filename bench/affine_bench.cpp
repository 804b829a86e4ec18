// Speed of the resampling core against what a user would otherwise reach for, and of one whole
// track-bar step in the real window against copies of whole frames. Prints ratios of medians.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QTest>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <chrono>
#include <cmath>
#include <cstring>
#include <iostream>
#include <map>
#include <vector>

#include "bench/PortablePreview.h"
#include "bench/PreviewBench.h"
#include "bench/PreviewMapping.h"
#include "window/Application.h"
#include "window/Form1.h"
#include "window/QtRaster.h"
#include "window/RenderPreview.h"

using namespace Affine;

namespace {

const TTrackBarPositions StartUp{148, 208, 0, 10};
const TTrackBarPositions Turned{148, 208, 37, 17};  // the mapping all three resamplers share
const TTrackBarPositions Shrunk{148, 208, 0, 1};
const TTrackBarPositions MostlyOutside{340, 460, 0, 100};

const QImage& Picture()
{
    static const QImage Image(QStringLiteral(":/window/picture.bmp"));
    return Image;
}

void BM_RenderPreview(benchmark::State& State, TTrackBarPositions Positions, int N)
{
    RenderPreviews(State, GreyView(Picture()), Positions, N);
}

// The same with the extended arithmetic in integers, forced on this processor.
void BM_RenderPreviewPortable(benchmark::State& State, TTrackBarPositions P, int N)
{
    const TConstGreyRaster View = GreyView(Picture());
    RenderPortablePreviews(State, View.Bits, View.Width, View.Height, View.Stride, P.MoveX, P.MoveY, P.Degrees,
                           P.Tenths, N);
}

// The target-to-source map of the preview as a 2 x 3 matrix: P = L p + T.
struct TAffine {
    double A, B, C, D, Tx, Ty;  // X = A x + B y + Tx, Y = C x + D y + Ty
};

TAffine AffineOf(const TTrackBarPositions& P)
{
    const double Angle = AngleFromPosition(P.Degrees), Scale = ScaleFromPosition(P.Tenths);
    const double Cos = std::cos(Angle) * Scale, Sin = std::sin(Angle) * Scale;
    return {Cos, -Sin, Sin, Cos, 32 + P.MoveX - Cos * 32 + Sin * 32, 32 + P.MoveY - Sin * 32 - Cos * 32};
}

void BM_WarpAffine(benchmark::State& State, TTrackBarPositions Positions)
{
    cv::setNumThreads(1);
    const cv::Mat Source(480, 360, CV_8UC1, const_cast<uchar*>(Picture().constBits()),
                         std::size_t(Picture().bytesPerLine()));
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

void BM_QPainter(benchmark::State& State, TTrackBarPositions Positions)
{
    const QImage Source = Picture().convertToFormat(QImage::Format_RGB32);  // once, as Qt prefers
    QImage Target(64, 64, QImage::Format_RGB32);
    const TAffine M = AffineOf(Positions);
    // QPainter maps source to device: the inverse of the target-to-source map.
    const QTransform ToSource(M.A, M.C, M.B, M.D, M.Tx, M.Ty);
    const QTransform ToTarget = ToSource.inverted();
    for (auto _ : State) {
        Target.fill(Qt::white);
        QPainter Painter(&Target);
        Painter.setRenderHint(QPainter::SmoothPixmapTransform);
        Painter.setTransform(ToTarget);
        Painter.drawImage(0, 0, Source);
        Painter.end();
        benchmark::DoNotOptimize(Target.constBits());
        benchmark::ClobberMemory();
    }
}

// One notification of a track bar in the real window: the change handler, the source view's paint
// and then the preview's. The window's next paint (the thumb and the value label) follows between
// notifications, as the event loop runs it; with WithEventLoop it is timed as well. Timed by hand:
// pausing the benchmark's timer around the event loop would cost more than a paint.
// The view sends the screen only the part around the old and the new outline, so the step costs
// more the more of the view the outline spans; ScalePosition sets the scale's track bar.
void BM_TrackBarStep(benchmark::State& State, bool WithEventLoop, int ScalePosition)
{
    TForm1 Form;
    Form.TrackBar4->setValue(ScalePosition);
    Form.show();
    if (!QTest::qWaitForWindowExposed(&Form)) {
        State.SkipWithError("window not exposed");
        return;
    }
    int Position = Form.TrackBar1->value();
    for (auto _ : State) {
        Position = Position == 148 ? 149 : 148;
        const auto Start = std::chrono::steady_clock::now();
        Form.TrackBar1->setValue(Position);
        if (WithEventLoop)
            QCoreApplication::processEvents();
        const std::chrono::duration<double> Elapsed = std::chrono::steady_clock::now() - Start;
        State.SetIterationTime(Elapsed.count());
        if (!WithEventLoop)
            QCoreApplication::processEvents();
    }
}

// One mouse move of a drag of the first track bar's thumb, posted as the window system posts it,
// then the event loop run until it has nothing left to do: the slider's drag, the change handler,
// both views' paints, and the thumb's and value label's paint. The pointer moves 8 pixels one way
// and back by turns, so that every move changes the position.
void BM_DragMove(benchmark::State& State)
{
    TForm1 Form;
    Form.show();
    if (!QTest::qWaitForWindowExposed(&Form)) {
        State.SkipWithError("window not exposed");
        return;
    }
    QSlider* Bar = Form.TrackBar1;
    const int Span = Bar->width() - 15;  // the style's thumb is 15 pixels wide
    const QPoint Thumb(QStyle::sliderPositionFromValue(Bar->minimum(), Bar->maximum(), Bar->value(), Span) + 7,
                       Bar->height() / 2);
    QTest::mousePress(Bar, Qt::LeftButton, {}, Thumb);
    if (!Bar->isSliderDown()) {
        State.SkipWithError("the press missed the thumb");
        return;
    }
    bool Out = false;
    int Moves = 0, Changes = 0, Last = Bar->value();
    for (auto _ : State) {
        Out = !Out;
        const QPointF To = Thumb + QPoint(Out ? 8 : 0, 0);
        const auto Start = std::chrono::steady_clock::now();
        QCoreApplication::postEvent(Bar, new QMouseEvent(QEvent::MouseMove, To, Bar->mapToGlobal(To), Qt::NoButton,
                                                        Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::processEvents();
        const std::chrono::duration<double> Elapsed = std::chrono::steady_clock::now() - Start;
        State.SetIterationTime(Elapsed.count());
        ++Moves;
        Changes += Bar->value() != Last;
        Last = Bar->value();
    }
    QTest::mouseRelease(Bar, Qt::LeftButton, {}, Thumb);
    if (Changes != Moves)
        State.SkipWithError("a move did not move the thumb");
}

// What a step would cost if it did nothing but move two frames of the source view's size in
// device pixels, 4 bytes each (360 x 480 at scale 1, 720 x 960 at scale 2): a picture into a back
// buffer and that onto the screen.
void BM_FrameCopies(benchmark::State& State, int Scale)
{
    const std::size_t Bytes = std::size_t(360 * Scale) * (480 * Scale) * 4;
    std::vector<std::uint8_t> Picture(Bytes, 1), Buffer(Bytes), Screen(Bytes);
    for (auto _ : State) {
        std::memcpy(Buffer.data(), Picture.data(), Bytes);
        std::memcpy(Screen.data(), Buffer.data(), Bytes);
        benchmark::DoNotOptimize(Screen.data());
        benchmark::ClobberMemory();
    }
}

// Collects the median of each benchmark while printing as usual.
class TMedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& Runs) override
    {
        for (const Run& R : Runs)
            if (R.run_type == Run::RT_Aggregate && R.aggregate_name == "median")
                Medians[R.run_name.function_name + (R.run_name.args.empty() ? "" : "/" + R.run_name.args)] =
                    R.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(Runs);
    }
    std::map<std::string, double> Medians;
};

void Register()
{
    const auto Aggregated = [](benchmark::internal::Benchmark* B) {
        B->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
    };
    Aggregated(benchmark::RegisterBenchmark("preview/startup", BM_RenderPreview, StartUp, 64));
    Aggregated(benchmark::RegisterBenchmark("preview/turned", BM_RenderPreview, Turned, 64));
    Aggregated(benchmark::RegisterBenchmark("preview/turned_portable", BM_RenderPreviewPortable, Turned, 64));
    Aggregated(benchmark::RegisterBenchmark("preview/shrunk", BM_RenderPreview, Shrunk, 64));
    Aggregated(benchmark::RegisterBenchmark("preview/mostly_outside", BM_RenderPreview, MostlyOutside, 64));
    Aggregated(benchmark::RegisterBenchmark("warpAffine/turned", BM_WarpAffine, Turned));
    Aggregated(benchmark::RegisterBenchmark("qpainter/turned", BM_QPainter, Turned));
    Aggregated(benchmark::RegisterBenchmark("preview256/turned", BM_RenderPreview, Turned, 256));
    Aggregated(benchmark::RegisterBenchmark("preview1024/turned", BM_RenderPreview, Turned, 1024));
    Aggregated(benchmark::RegisterBenchmark("step/trackbar", BM_TrackBarStep, false, 10)->UseManualTime());
    Aggregated(benchmark::RegisterBenchmark("step/trackbar_with_event_loop", BM_TrackBarStep, true, 10)->UseManualTime());
    // A square of side 448 about the view's middle: its outline spans the view's width.
    Aggregated(benchmark::RegisterBenchmark("step/trackbar_outline_across_view", BM_TrackBarStep, false, 70)
                   ->UseManualTime());
    Aggregated(benchmark::RegisterBenchmark("drag/move_to_paint", BM_DragMove)->UseManualTime());
    Aggregated(benchmark::RegisterBenchmark("memcpy/two_frames", BM_FrameCopies, 1));
}

// On a screen scaled by 2 (QT_SCALE_FACTOR=2): the step, and the copies of frames of that size.
void RegisterScaled()
{
    const auto Aggregated = [](benchmark::internal::Benchmark* B) {
        B->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
    };
    Aggregated(benchmark::RegisterBenchmark("step2x/trackbar", BM_TrackBarStep, false, 10)->UseManualTime());
    Aggregated(benchmark::RegisterBenchmark("step2x/trackbar_outline_across_view", BM_TrackBarStep, false, 70)
                   ->UseManualTime());
    Aggregated(benchmark::RegisterBenchmark("drag2x/move_to_paint", BM_DragMove)->UseManualTime());
    Aggregated(benchmark::RegisterBenchmark("memcpy2x/two_frames", BM_FrameCopies, 2));
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication Application(argc, argv);
    benchmark::Initialize(&argc, argv);
    const bool Scaled = QGuiApplication::primaryScreen()->devicePixelRatio() == 2;
    if (Scaled)
        RegisterScaled();
    else
        Register();
    TMedianReporter Reporter;
    benchmark::RunSpecifiedBenchmarks(&Reporter);

    const auto Ratio = [&](const char* Label, const std::string& Ours, const std::string& Theirs, double Scale) {
        if (Reporter.Medians.count(Ours) && Reporter.Medians.count(Theirs))
            std::cout << "ratio " << Label << ": " << Reporter.Medians[Ours] / Reporter.Medians[Theirs] / Scale << "\n";
    };
    std::cout << "\n";
    Ratio("preview/warpAffine", "preview/turned", "warpAffine/turned", 1);
    Ratio("preview/qpainter", "preview/turned", "qpainter/turned", 1);
    Ratio("preview/turned_portable/preview/turned", "preview/turned_portable", "preview/turned", 1);
    Ratio("step/memcpy", "step/trackbar", "memcpy/two_frames", 1);
    Ratio("preview1024/preview64 per pixel", "preview1024/turned", "preview/turned", 1024.0 * 1024 / (64 * 64));
    Ratio("step2x/memcpy2x", "step2x/trackbar", "memcpy2x/two_frames", 1);
    for (const char* Drag : {"drag/move_to_paint", "drag2x/move_to_paint"})
        if (Reporter.Medians.count(Drag))
            std::cout << Drag << ": the window follows " << int(1 / Reporter.Medians[Drag] * 1e6)
                      << " moves a second\n";
    return 0;
}
