#include "ExactPreview.h"

#include <limits>

namespace Affine {

namespace {

// Rounds to the nearest integer, ties to even, and keeps the low 8 bits (two's complement).
// Adding and taking away 1.5 x 2^(p-1) rounds any |V| < 2^(p-2) in the default rounding mode,
// without the cost of saving and restoring the floating-point environment.
inline std::uint8_t StoreByte(TExtended V)
{
    constexpr TExtended Shift = TExtended(3ULL << (std::numeric_limits<TExtended>::digits - 2));
    return static_cast<std::uint8_t>(static_cast<std::int64_t>((V + Shift) - Shift));
}

}  // namespace

TExactSampler::TExactSampler(const TRotatePoints& Transformer, const TConstGreyRaster& Source,
                             const TRect& Accept)
    : FTransformer(Transformer), FSinCos(SinCosEx(Transformer.FAngle)), FSource(Source), FAccept(Accept)
{
}

void TExactSampler::Render(int Column, int Row, std::uint8_t& Out) const
{
    const TPointEx P = FTransformer.TransformPoint(PointEx(Column, Row), FSinCos);
    const TPoint I = PointExToPoint(P);
    if (I.X < FAccept.Left || I.X >= FAccept.Right || I.Y < FAccept.Top || I.Y >= FAccept.Bottom)
        return;
    const double Dx = P.X - I.X;
    const double Dy = P.Y - I.Y;
    const bool LastRow = I.Y >= FSource.Height - 1;
    const std::uint8_t* Upper = FSource.Row(I.Y) + I.X;
    const std::uint8_t* Lower = LastRow ? Upper : Upper + FSource.Stride;
    const int Right = I.X < FSource.Width - 1 ? 1 : 0;
    const unsigned A = Upper[0];
    const unsigned B = Upper[Right];
    const unsigned C = Lower[0];
    // At the last row the lower pair falls back to A, not to the upper pair.
    const unsigned D = LastRow ? C : Lower[Right];

    const TExtended One = 1;
    const double UpperV = (One - Dx) * A + TExtended(Dx) * B;
    const double LowerV = (One - Dx) * C + TExtended(Dx) * D;
    const TExtended V = (One - Dy) * UpperV + TExtended(Dy) * LowerV;
    Out = StoreByte(TExtended(255) - V);
}

}  // namespace Affine
