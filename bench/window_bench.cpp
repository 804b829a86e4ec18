// Speed of the real window: one whole track-bar step and one mouse move of a drag against copies of
// whole frames, and the preview against Qt's own smooth transform of an image. Prints ratios of
// medians.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QTest>

#include <chrono>
#include <cstring>
#include <iostream>
#include <vector>

#include "bench/Check.h"
#include "bench/Goals.h"
#include "bench/Medians.h"
#include "bench/PreviewBench.h"
#include "bench/States.h"
#include "window/Appearance.h"
#include "window/Application.h"
#include "window/Form1.h"
#include "window/QtRaster.h"
#include "window/TrackBar.h"

using namespace Affine;

namespace {

const QImage& Picture()
{
    static const QImage Image(QStringLiteral(":/window/picture.bmp"));
    return Image;
}

// A track bar of the window, found by its name.
TTrackBar* Bar(const TForm1& Form, const char* Name) { return Form.findChild<TTrackBar*>(QLatin1String(Name)); }

// The bytes of an 8-bit image, row after row without padding.
std::vector<std::uint8_t> Bytes(const QImage& Image)
{
    std::vector<std::uint8_t> Result;
    for (int Y = 0; Y < Image.height(); ++Y)
        Result.insert(Result.end(), Image.constScanLine(Y), Image.constScanLine(Y) + Image.width());
    return Result;
}

// Whether the window's preview is the oracle's at the track bars' positions, and each value label
// shows its bar's value.
bool ShowsItsPositions(const TForm1& Form)
{
    TTrackBarPositions Positions;
    bool LabelsRight = true;
    for (const TTrackBarRole& Role : TrackBarRoles) {
        const int Position = Bar(Form, Role.TrackBar)->value();
        Positions.*TTrackBarPositions::Field(Role.Parameter) = Position;
        const QLabel* Label = Form.findChild<QLabel*>(QLatin1String(Role.ValueLabel));
        LabelsRight = LabelsRight && Label->text() == ValueCaption(Role.Parameter, Position);
    }
    return LabelsRight && Form.PreviewBitmap() &&
           Bytes(*Form.PreviewBitmap()) == OraclePreview(GreyView(Picture()), Positions, 64);
}

void BM_RenderPreview(benchmark::State& State, TTrackBarPositions Positions, int N)
{
    const std::vector<std::uint8_t> Made = RenderPreviews(State, GreyView(Picture()), Positions, N);
    Check(State, Made == OraclePreview(GreyView(Picture()), Positions, N), "the preview is not the oracle's");
}

void BM_QPainter(benchmark::State& State, TTrackBarPositions Positions)
{
    const QImage Source = Picture().convertToFormat(QImage::Format_RGB32);  // once, as Qt prefers
    QImage Target(64, 64, QImage::Format_RGB32);
    const TAffine M = AffineOf(Positions);
    // QPainter maps source to device: the inverse of the target-to-source map. It samples at pixel
    // centres, where the map takes pixel (x, y) itself: shifted by half a pixel on both sides.
    const QTransform Map(M.A, M.C, M.B, M.D, M.Tx, M.Ty);
    const QTransform ToSource = QTransform::fromTranslate(-0.5, -0.5) * Map * QTransform::fromTranslate(0.5, 0.5);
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
    // Its own fixed-point interpolation, so greys a few levels from the exact ones where the
    // picture changes fast; a wrong mapping lies tens of levels away.
    std::vector<std::uint8_t> Grey;
    for (int Y = 0; Y < Target.height(); ++Y)
        for (int X = 0; X < Target.width(); ++X)
            Grey.push_back(std::uint8_t(qRed(Target.pixel(X, Y))));
    const int Apart = MostLevelsApart(Grey, OraclePreview(GreyView(Picture()), Positions, 64));
    Check(State, Apart <= 5, "QPainter's greys lie " + std::to_string(Apart) + " levels from the oracle's");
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
    Bar(Form, "TrackBar4")->setValue(ScalePosition);
    Form.show();
    if (!QTest::qWaitForWindowExposed(&Form)) {
        State.SkipWithError("window not exposed");
        return;
    }
    TTrackBar* TrackBar1 = Bar(Form, "TrackBar1");
    const int Start = TrackBar1->value();
    int Position = Start;
    for (auto _ : State) {
        Position = Position == Start ? Start + 1 : Start;  // one step and back
        const auto Start = std::chrono::steady_clock::now();
        TrackBar1->setValue(Position);
        if (WithEventLoop)
            QCoreApplication::processEvents();
        const std::chrono::duration<double> Elapsed = std::chrono::steady_clock::now() - Start;
        State.SetIterationTime(Elapsed.count());
        if (!WithEventLoop)
            QCoreApplication::processEvents();
    }
    Check(State, ShowsItsPositions(Form), "the window does not show the last step");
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
    TTrackBar* Slider = Bar(Form, "TrackBar1");
    const int Span = Slider->width() - 15;  // the style's thumb is 15 pixels wide
    const QPoint Thumb(
        QStyle::sliderPositionFromValue(Slider->minimum(), Slider->maximum(), Slider->value(), Span) + 7,
        Slider->height() / 2);
    QTest::mousePress(Slider, Qt::LeftButton, {}, Thumb);
    if (!Slider->isSliderDown()) {
        State.SkipWithError("the press missed the thumb");
        return;
    }
    bool Out = false;
    int Moves = 0, Changes = 0, Last = Slider->value();
    for (auto _ : State) {
        Out = !Out;
        const QPointF To = Thumb + QPoint(Out ? 8 : 0, 0);
        const auto Start = std::chrono::steady_clock::now();
        QCoreApplication::postEvent(Slider, new QMouseEvent(QEvent::MouseMove, To, Slider->mapToGlobal(To),
                                                           Qt::NoButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::processEvents();
        const std::chrono::duration<double> Elapsed = std::chrono::steady_clock::now() - Start;
        State.SetIterationTime(Elapsed.count());
        ++Moves;
        Changes += Slider->value() != Last;
        Last = Slider->value();
    }
    QTest::mouseRelease(Slider, Qt::LeftButton, {}, Thumb);
    QCoreApplication::processEvents();
    Check(State, Changes == Moves, "a move did not move the thumb");
    Check(State, ShowsItsPositions(Form), "the window does not show where the drag left the thumb");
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
    Check(State, Screen == Picture, "the copies lost bytes");
}

void Register()
{
    Aggregated(benchmark::RegisterBenchmark("preview/turned", BM_RenderPreview, Turned, 64));
    Aggregated(benchmark::RegisterBenchmark("qpainter/turned", BM_QPainter, Turned));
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

    std::cout << "\n";
    Reporter.Ratio("preview/qpainter", "preview/turned", "qpainter/turned", Goals::PreviewOverQPainter);
    Reporter.Ratio("step/memcpy", "step/trackbar", "memcpy/two_frames", Goals::StepOverFrameCopies);
    Reporter.Ratio("step2x/memcpy2x", "step2x/trackbar", "memcpy2x/two_frames", Goals::StepOverFrameCopies);
    for (const char* Drag : {"drag/move_to_paint", "drag2x/move_to_paint"})
        if (Reporter.Medians.count(Drag))
            std::cout << Drag << ": the window follows " << int(1 / Reporter.Medians[Drag] * 1e6)
                      << " moves a second\n";
    return AnyCheckFailed() ? 1 : 0;
}
