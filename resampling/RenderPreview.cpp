#include "RenderPreview.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ExactPreview.h"
#include "FastPath.h"

namespace Affine::inline AFFINE_EXTENDED_NAMESPACE {

// Every pixel gets the byte of the exact per-pixel algorithm (ExactPreview), by one of three ways:
//
// - The exact path itself.
// - The fast path (FastPath) maps with double sums of per-column and per-row terms and decides a
//   pixel where its position lies farther than Margin from every acceptance edge and 255 - v
//   farther than the decision band from a half; single precision first, doubles for what that
//   leaves too close to a half.
// - Whatever the fast path cannot decide takes the exact path.
//
// docs/exactness.md derives the margins and bands.

void RenderPreview(const TRotatePoints& Transformer, const TConstGreyRaster& Source,
                   const TRect& Bounds, const TGreyRaster& Target, int Width, int Height)
{
    const TRect Accept{std::max(Bounds.Left, 0), std::max(Bounds.Top, 0),
                       std::min(Bounds.Right, Source.Width), std::min(Bounds.Bottom, Source.Height)};
    Width = std::min(Width, Target.Width);
    Height = std::min(Height, Target.Height);
    if (Width <= 0 || Height <= 0 || Accept.Left >= Accept.Right || Accept.Top >= Accept.Bottom)
        return;  // no pixel can be accepted

    const TSinCos SC = SinCosEx(Transformer.FAngle);
    const TExactSampler Exact(Transformer, Source, Accept);
    const TFastPlan Plan = PlanFastPath(Transformer, SC, Width, Height);
    // Cell offsets are 32-bit in the fast path.
    const bool OffsetsFit = std::abs(Source.Stride) * double(Source.Height) < 0x1p31;
    if (!Plan.Usable || !OffsetsFit) {
        for (int Row = 0; Row < Height; ++Row)
            for (int Column = 0; Column < Width; ++Column)
                Exact.Render(Column, Row, Target.Row(Row)[Column]);
        return;
    }

    const TAxisPlan AxisX(Accept.Left, Accept.Right, Source.Width, Plan.Margin);
    const TAxisPlan AxisY(Accept.Top, Accept.Bottom, Source.Height, Plan.Margin);
    std::vector<double> ColumnX(Width), ColumnY(Width);
    for (int Column = 0; Column < Width; ++Column) {
        const double D = Column - Plan.CenterX;
        ColumnX[Column] = Plan.XPerColumn * D;
        ColumnY[Column] = Plan.YPerColumn * D;
    }
    TRowInput In{ColumnX.data(), ColumnY.data(), 0, 0, Source.Bits, static_cast<std::int32_t>(Source.Stride)};
    TRowScratch Scratch(Width);

    // A fast cell left undecided in single precision is decided in doubles, or takes the exact path.
    const auto Redecide = [&](int Column, int Row, std::uint8_t& Out) {
        const double X = ColumnX[Column] + In.RowX;
        const double Y = ColumnY[Column] + In.RowY;
        const std::int32_t IX = static_cast<std::int32_t>(X), IY = static_cast<std::int32_t>(Y);
        const std::uint8_t* Cell = Source.Row(IY) + IX;
        const double T = InvertedGrey(X - IX, Y - IY, Cell[0], Cell[1], Cell[Source.Stride],
                                      Cell[Source.Stride + 1]);
        const double Rounded = RoundNearest(T);
        if (std::fabs(T - Rounded) < Plan.DecidedBelow)
            Out = static_cast<std::uint8_t>(static_cast<std::int32_t>(Rounded));
        else
            Exact.Render(Column, Row, Out);
    };
    // A pixel outside the fast span is surely rejected or takes the exact path.
    const auto Settle = [&](int Column, int Row, std::uint8_t& Out) {
        const double X = ColumnX[Column] + In.RowX;
        const double Y = ColumnY[Column] + In.RowY;
        if (X <= AxisX.RejectLo || X >= AxisX.RejectHi || Y <= AxisY.RejectLo || Y >= AxisY.RejectHi)
            return;
        Exact.Render(Column, Row, Out);
    };

    for (int Row = 0; Row < Height; ++Row) {
        const double D = Row - Plan.CenterY;
        In.RowX = Plan.X0 + Plan.XPerRow * D;
        In.RowY = Plan.Y0 + Plan.YPerRow * D;
        const TSpan SpanX = ColumnsWithin(ColumnX.data(), In.RowX, AxisX.FastLo, AxisX.FastHi, Width);
        const TSpan SpanY = ColumnsWithin(ColumnY.data(), In.RowY, AxisY.FastLo, AxisY.FastHi, Width);
        const int First = std::max(SpanX.First, SpanY.First);
        const int Last = std::max(First, std::min(SpanX.Last, SpanY.Last));
        std::uint8_t* Out = Target.Row(Row);
        for (int Column = 0; Column < First; ++Column)
            Settle(Column, Row, Out[Column]);
        for (int Column = Last; Column < Width; ++Column)
            Settle(Column, Row, Out[Column]);
        if (First == Last || !FastRow(In, First, Last, Scratch, Out))
            continue;
        for (int Column = First; Column < Last; ++Column)
            if (Scratch.Undecided[Column])
                Redecide(Column, Row, Out[Column]);
    }
}

}  // namespace Affine::inline AFFINE_EXTENDED_NAMESPACE
