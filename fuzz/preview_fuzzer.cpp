// Fuzzes the geometry and the resampling core with arbitrary transformer parameters (NaN,
// infinities, huge, tiny and negative values), points, bounds, raster sizes and strides. Rasters
// are allocated to their exact extent, so that the sanitizers see any access outside them; the
// optimised core must also agree byte for byte with the plain per-pixel algorithm. Then the
// extended arithmetic in integers runs a chain of operations on the input's numbers beside the
// x87, which must give the same bits at every step.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "geometry/RotatePoints.h"
#include "tests/NativeX87.h"
#include "tests/PlainPreview.h"
#include "window/RenderPreview.h"

using namespace Affine;
using Affine::Testing::Native;
using Affine::Testing::SameBits;

namespace {

class TReader {
public:
    TReader(const std::uint8_t* Data, std::size_t Size) : FData(Data), FSize(Size) {}

    std::uint8_t Byte() { return FPos < FSize ? FData[FPos++] : 0; }
    std::int32_t Int32()
    {
        std::uint32_t V = 0;
        for (int i = 0; i < 4; ++i)
            V = V << 8 | Byte();
        return static_cast<std::int32_t>(V);
    }
    // A small whole number, a value that tends to break things, or any bit pattern at all.
    double Real()
    {
        static const double Awkward[] = {0.0, -0.0, 0.5, -0.5, 1.0, -1.0, 32.0, 0.1, 1e-300, -1e-300,
            5e-324, 1e300, -1e300, 2147483648.0, -2147483649.0, 4.5e15, 3.141592653589793,
            std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
            std::numeric_limits<double>::quiet_NaN()};
        const std::uint8_t Kind = Byte();
        if (Kind < 96)
            return double(static_cast<std::int8_t>(Byte())) * 4 + Byte() / 256.0;
        if (Kind < 160)
            return Awkward[Byte() % std::size(Awkward)];
        std::uint64_t Bits = 0;
        for (int i = 0; i < 8; ++i)
            Bits = Bits << 8 | Byte();
        double V;
        std::memcpy(&V, &Bits, sizeof V);
        return V;
    }
    int Size(int Limit) { return Byte() % (Limit + 1); }

private:
    const std::uint8_t* FData;
    std::size_t FSize;
    std::size_t FPos = 0;
};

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

// An 8-bit raster in a buffer of exactly its extent; a negative stride stores it bottom-up.
struct TOwnedRaster {
    TOwnedRaster(int Width, int Height, int Padding, bool BottomUp, TReader& In)
    {
        const int Stride = Width + Padding;
        Bytes.resize(Height > 0 ? std::size_t(Stride) * (Height - 1) + Width : 0);
        for (std::size_t i = 0; i < Bytes.size(); ++i)
            Bytes[i] = In.Byte() ^ std::uint8_t(i * 37);
        View = {Bytes.data(), Width, Height, Stride};
        if (BottomUp && Height > 0) {
            View.Bits = Bytes.data() + std::size_t(Stride) * (Height - 1);
            View.Stride = -Stride;
        }
    }
    std::vector<std::uint8_t> Bytes;
    TGreyRaster View;
};

std::int32_t X87Truncation(long double X)  // fisttp's result, without undefined behaviour
{
    return X > -2147483649.0L && X < 2147483648.0L ? static_cast<std::int32_t>(X)
                                                   : std::numeric_limits<std::int32_t>::min();
}

std::int64_t X87Rounding(long double X)  // frndint then fistp, ties to even
{
    const long double R = std::nearbyint(X);
    return R >= -0x1p63L && R < 0x1p63L ? static_cast<std::int64_t>(R) : std::numeric_limits<std::int64_t>::min();
}

// Up to eight operations: no chain of doubles that long leaves the x87's exponent range.
void CompareExtendedArithmetic(TReader& In)
{
    if constexpr (std::numeric_limits<long double>::digits == 64) {
        const double First = In.Real();
        TSoftExtended S(First);
        long double X = First;
        for (int Step = 0; Step < 8; ++Step) {
            const double D = In.Real();
            switch (In.Byte() % 4) {
            case 0: S = S + D; X = X + D; break;
            case 1: S = S - D; X = X - D; break;
            case 2: S = S * D; X = X * D; break;
            default: S = S / D; X = X / D; break;
            }
            if (!SameBits(Native(S), X) || !SameBits(S.ToDouble(), static_cast<double>(X)) ||
                S.TruncToInt32() != X87Truncation(X) || S.RoundToInt64() != X87Rounding(X))
                __builtin_trap();  // the integer form left the x87
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    TReader In(Data, Size);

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
    TOwnedRaster Source(SourceWidth, SourceHeight, In.Size(5), In.Byte() & 1, In);
    const int TargetWidth = In.Size(24), TargetHeight = In.Size(24);
    TOwnedRaster Fast(TargetWidth, TargetHeight, In.Size(3), In.Byte() & 1, In);
    TOwnedRaster Plain(TargetWidth, TargetHeight, 0, false, In);
    Plain.Bytes = Fast.Bytes;
    Plain.View = Fast.View;
    Plain.View.Bits = Plain.Bytes.data() + (Fast.View.Bits - Fast.Bytes.data());

    TRect Bounds;
    if (In.Byte() & 1)
        Bounds = {In.Int32(), In.Int32(), In.Int32(), In.Int32()};
    else
        Bounds = {In.Size(8) - 4, In.Size(8) - 4, SourceWidth + In.Size(8) - 4, SourceHeight + In.Size(8) - 4};
    const int Width = In.Byte() & 1 ? In.Int32() : In.Size(30);
    const int Height = In.Byte() & 1 ? In.Int32() : In.Size(30);

    const TConstGreyRaster SourceView{Source.View.Bits, Source.View.Width, Source.View.Height, Source.View.Stride};
    RenderPreview(Transformer, SourceView, Bounds, Fast.View, Width, Height);
    PlainRenderPreview(Transformer, SourceView, Bounds, Plain.View, Width, Height);
    if (Fast.Bytes != Plain.Bytes)
        __builtin_trap();  // the optimised core changed a result

    CompareExtendedArithmetic(In);
    return 0;
}
