#include "RenderPreview.h"

#include <algorithm>
#include <cmath>

#include "ExactPreview.h"
#include "FastPath.h"

namespace Affine { inline namespace AFFINE_EXTENDED_NAMESPACE {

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

    TFastRows Rows(Plan, Source, Accept, Exact, Width);
    for (int Row = 0; Row < Height; ++Row)
        Rows.Render(Row, Target.Row(Row));
}

} }  // namespace Affine::AFFINE_EXTENDED_NAMESPACE
