// Fuzzes the geometry and the resampling core with arbitrary transformer parameters (NaN,
// infinities, huge, tiny and negative values), points, bounds, raster sizes and strides. Rasters
// are allocated to their exact extent, so that the sanitizers see any access outside them; the
// optimised core must also agree byte for byte with the plain per-pixel algorithm.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "geometry/RotatePoints.h"
#include "resampling/RenderPreview.h"
#include "tests/support/PlainPreview.h"
#include "tests/support/TestRaster.h"

using namespace Affine;

namespace {

// A canvas that checks what it is given and keeps nothing.
class TNullCanvas : public TCanvas {
public:
    TBrushStyle BrushStyle() const override { return FStyle; }
    void SetBrushStyle(TBrushStyle Style) override { FStyle = Style; }
    void Polyline(std::span<const TPoint> Points) override { Check(Points); }
    void Polygon(std::span<const TPoint> Points) override { Check(Points); }

private:
    static void Check(std::span<const TPoint> Points)
    {
        if (Points.empty())
            __builtin_trap();  // nothing is drawn for an empty set
    }
    TBrushStyle FStyle = TBrushStyle::bsSolid;
};

// An 8-bit raster in a buffer of exactly its extent, stored top-down or bottom-up, every byte from
// the input.
Testing::TTestRaster ExactRaster(int Width, int Height, int Padding, bool BottomUp, Testing::TReader& In)
{
    Testing::TTestRaster Raster(Width, Height, 0, {.Padding = Padding, .BottomUp = BottomUp});
    std::vector<std::uint8_t>& Bytes = Raster.Buffer();
    for (std::size_t i = 0; i < Bytes.size(); ++i)
        Bytes[i] = In.Byte() ^ std::uint8_t(i * 37);
    return Raster;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    Testing::TReader In(Data, Size);

    TRotatePoints Transformer;
    TPointExArray Points(In.Size(6));
    for (TPointEx& P : Points)
        P = {In.Real(), In.Real()};
    Transformer.SetPoints(Points);
    if (In.Byte() & 1)
        Transformer.CalcCenter();
    Transformer.FMoveX = In.Real();
    Transformer.FMoveY = In.Real();
    Transformer.FAngle = In.Real();
    Transformer.FScale = In.Real();
    Transformer.Transform();
    TNullCanvas Canvas;
    Transformer.Draw(Canvas, In.Byte() & 1);
    for (const TPointEx& P : Transformer.Results())
        (void)PointExToPoint(P);

    const int SourceWidth = In.Size(40), SourceHeight = In.Size(40);
    const Testing::TTestRaster Source = ExactRaster(SourceWidth, SourceHeight, In.Size(5), In.Byte() & 1, In);
    const int TargetWidth = In.Size(24), TargetHeight = In.Size(24);
    Testing::TTestRaster Fast = ExactRaster(TargetWidth, TargetHeight, In.Size(3), In.Byte() & 1, In);
    Testing::TTestRaster Plain = Fast;

    TRect Bounds;
    if (In.Byte() & 1)
        Bounds = {In.Int32(), In.Int32(), In.Int32(), In.Int32()};
    else
        Bounds = {In.Size(8) - 4, In.Size(8) - 4, SourceWidth + In.Size(8) - 4, SourceHeight + In.Size(8) - 4};
    const int Width = In.Byte() & 1 ? In.Int32() : In.Size(30);
    const int Height = In.Byte() & 1 ? In.Int32() : In.Size(30);

    RenderPreview(Transformer, Source.View(), Bounds, Fast.View(), Width, Height);
    PlainRenderPreview(Transformer, Source.View(), Bounds, Plain.View(), Width, Height);
    if (Fast.Buffer() != Plain.Buffer())
        __builtin_trap();  // the optimised core changed a result
    return 0;
}
