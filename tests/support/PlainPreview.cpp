#include "PlainPreview.h"

#include <algorithm>
#include <cmath>

namespace Affine { inline namespace AFFINE_EXTENDED_NAMESPACE {

namespace {

// Ties to even, in extended precision.
[[maybe_unused]] std::int64_t NearestInteger(long double V) { return static_cast<std::int64_t>(std::nearbyint(V)); }
[[maybe_unused]] std::int64_t NearestInteger(const TSoftExtended& V) { return V.RoundToInt64(); }

}  // namespace

void PlainRenderPreview(const TRotatePoints& Transformer, const TConstGreyRaster& Source,
                        const TRect& Bounds, const TGreyRaster& Target, int Width, int Height)
{
    const TRect Accept{std::max(Bounds.Left, 0), std::max(Bounds.Top, 0),
                       std::min(Bounds.Right, Source.Width), std::min(Bounds.Bottom, Source.Height)};
    Width = std::min(Width, Target.Width);
    Height = std::min(Height, Target.Height);
    const int Ws = Source.Width, Hs = Source.Height;
    const auto S = [&](int X, int Y) -> unsigned { return Source.Row(Y)[X]; };

    for (int Row = 0; Row < Height; ++Row)
        for (int Column = 0; Column < Width; ++Column) {
            const TPointEx P = Transformer.TransformPoint(PointEx(Column, Row));
            const TPoint I = PointExToPoint(P);
            const int ix = I.X, iy = I.Y;
            if (!(Accept.Left <= ix && ix < Accept.Right && Accept.Top <= iy && iy < Accept.Bottom))
                continue;
            const double dx = P.X - ix;
            const double dy = P.Y - iy;
            const unsigned A = S(ix, iy);
            const unsigned B = ix < Ws - 1 ? S(ix + 1, iy) : A;
            const unsigned C = iy < Hs - 1 ? S(ix, iy + 1) : A;
            const unsigned D = ix < Ws - 1 && iy < Hs - 1 ? S(ix + 1, iy + 1) : C;
            const TExtended One = 1;
            const double Upper = static_cast<double>((One - dx) * A + TExtended(dx) * B);
            const double Lower = static_cast<double>((One - dx) * C + TExtended(dx) * D);
            const TExtended V = (One - dy) * Upper + TExtended(dy) * Lower;
            Target.Row(Row)[Column] = static_cast<std::uint8_t>(NearestInteger(TExtended(255) - V));
        }
}

} }  // namespace Affine::AFFINE_EXTENDED_NAMESPACE
