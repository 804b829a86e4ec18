#include "RenderPreview.h"

#include <algorithm>
#include <cmath>

namespace Affine {

namespace {

// Rounds to the nearest integer, ties to even, and keeps the low 8 bits (two's complement).
inline std::uint8_t StoreByte(TExtended V)
{
    return static_cast<std::uint8_t>(static_cast<std::int64_t>(std::nearbyint(V)));
}

}  // namespace

void RenderPreview(const TRotatePoints& Transformer, const TConstGreyRaster& Source,
                   const TRect& Bounds, const TGreyRaster& Target, int Width, int Height)
{
    const TRect Accept{std::max(Bounds.Left, 0), std::max(Bounds.Top, 0),
                       std::min(Bounds.Right, Source.Width), std::min(Bounds.Bottom, Source.Height)};
    Width = std::min(Width, Target.Width);
    Height = std::min(Height, Target.Height);
    const int LastColumn = Source.Width - 1;
    const int LastRow = Source.Height - 1;

    for (int Row = 0; Row < Height; ++Row) {
        std::uint8_t* Out = Target.Row(Row);
        for (int Column = 0; Column < Width; ++Column) {
            const TPointEx P = Transformer.TransformPoint(PointEx(Column, Row));
            const TPoint I = PointExToPoint(P);
            if (I.X < Accept.Left || I.X >= Accept.Right || I.Y < Accept.Top || I.Y >= Accept.Bottom)
                continue;
            const double Dx = P.X - I.X;
            const double Dy = P.Y - I.Y;

            const std::uint8_t* Upper = Source.Row(I.Y) + I.X;
            const std::uint8_t* Lower = I.Y < LastRow ? Upper + Source.Stride : Upper;
            const int Right = I.X < LastColumn ? 1 : 0;
            const unsigned A = Upper[0];
            const unsigned B = Upper[Right];
            const unsigned C = Lower[0];
            // At the last row the lower pair falls back to A, not to the upper pair.
            const unsigned D = I.Y < LastRow ? Lower[Right] : C;

            const TExtended One = 1;
            const double UpperV = (One - Dx) * A + TExtended(Dx) * B;
            const double LowerV = (One - Dx) * C + TExtended(Dx) * D;
            const TExtended V = (One - Dy) * UpperV + TExtended(Dy) * LowerV;
            Out[Column] = StoreByte(TExtended(255) - V);
        }
    }
}

}  // namespace Affine
