// The toolkit-free canvas against Qt's own raster engine: the same outlines drawn both ways into
// images of one size must leave the same pixels, clipped ends and turning joints included. (Painting
// on an image needs no application object.)
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "../window/PainterCanvas.h"
#include "geometry/TrackBarValues.h"
#include "raster/RasterCanvas.h"

namespace Affine {
namespace {

constexpr std::uint32_t Pen = 0xffff0000;  // red, as the window's Format_RGB32 view holds it

// Two images of one size, kept from case to case: Qt's and the raster canvas's.
class TBothImages {
public:
    TBothImages(int Width, int Height)
        : FQt(Width, Height, QImage::Format_RGB32), FOwn(std::size_t(Width) * Height), FWidth(Width), FHeight(Height)
    {
    }

    // Where Qt's drawing and the raster canvas's differ: "" if nowhere, else the first pixel.
    std::string Difference(const std::vector<TPoint>& Points, bool AsPolyline)
    {
        FQt.fill(0xff808080);
        {
            QPainter Painter(&FQt);
            Painter.setPen(Qt::red);
            TPainterCanvas Canvas(Painter);
            DrawPolygon(Canvas, Points, AsPolyline);
        }
        std::fill(FOwn.begin(), FOwn.end(), 0xff808080);
        TRasterCanvas Canvas({FOwn.data(), FWidth, FHeight, FWidth}, Pen);
        DrawPolygon(Canvas, Points, AsPolyline);
        for (int Y = 0; Y < FHeight; ++Y) {
            const auto* QtRow = reinterpret_cast<const std::uint32_t*>(FQt.constScanLine(Y));
            const std::uint32_t* OwnRow = &FOwn[std::size_t(Y) * FWidth];
            if (std::equal(OwnRow, OwnRow + FWidth, QtRow))
                continue;
            for (int X = 0; X < FWidth; ++X)
                if (QtRow[X] != OwnRow[X]) {
                    std::string Where = "pixel (" + std::to_string(X) + "," + std::to_string(Y) + ") of";
                    for (const TPoint& P : Points)
                        Where += " (" + std::to_string(P.X) + "," + std::to_string(P.Y) + ")";
                    return Where;
                }
        }
        return {};
    }

private:
    QImage FQt;
    std::vector<std::uint32_t> FOwn;
    int FWidth, FHeight;
};

// Whether this processor's Qt clips a segment in the same doubles as x86-64's: Debian's arm64 Qt is
// built with multiply-adds fused, which moves a clipped end now and then (the raster canvas keeps
// x86-64's arithmetic everywhere, as the page in every browser does). Where it does not, only
// outlines that need no clipping are compared here.
#if defined(__aarch64__)
constexpr bool QtClipsAsX86 = false;
#else
constexpr bool QtClipsAsX86 = true;
#endif

// Random quadrilaterals and closed polylines over a small image, their corners up to twice its size
// outside it: short, long, steep and flat edges, reversals, segments shorter than a pixel.
TEST(RasterCanvasTest, RandomOutlinesAreQtsPixels)
{
    TBothImages Images(40, 30);
    std::mt19937 Random(20261215);
    int Failures = 0;
    for (int Case = 0; Case < 20000 && Failures < 5; ++Case) {
        const int Spread = Case % 3 == 0 || !QtClipsAsX86 ? 1 : 60;  // some unclipped, the rest far out
        std::uniform_int_distribution<int> X(-Spread, 40 + Spread), Y(-Spread, 30 + Spread);
        std::vector<TPoint> Points(Case % 5 == 4 ? 3 : 4);
        for (TPoint& P : Points)
            P = {X(Random), Y(Random)};
        const bool AsPolyline = Case % 2 == 1;
        const std::string Where = Images.Difference(Points, AsPolyline);
        EXPECT_EQ(Where, "") << (AsPolyline ? "polyline" : "polygon");
        Failures += !Where.empty();
    }
}

// The window's own outline at every whole angle and a range of scales, at the start position and
// pushed over the view's corners, in a view of the window's size.
TEST(RasterCanvasTest, TheWindowsOutlinesAreQtsPixels)
{
    TBothImages Images(360, 480);
    int Failures = 0;
    for (const auto& [MoveX, MoveY] : {std::pair{148, 208}, std::pair{-20, -20}, std::pair{340, 460}})
        for (int Tenths : {1, 7, 10, 33, 100})
            for (int Degrees = 0; Degrees < 360 && Failures < 5; Degrees += Tenths == 10 ? 1 : 7) {
                TRotatePoints R;
                R.SetRect({0, 0, 64, 64});
                SetParameters(R, {MoveX, MoveY, Degrees, Tenths});
                R.CalcCenter();
                R.Transform();
                const std::string Where = Images.Difference(R.IntResults(), false);
                EXPECT_EQ(Where, "") << Degrees << " degrees, scale " << Tenths << "/10";
                Failures += !Where.empty();
            }
}

}  // namespace
}  // namespace Affine
