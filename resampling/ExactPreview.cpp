#include "ExactPreview.h"

namespace Affine { inline namespace AFFINE_EXTENDED_NAMESPACE {

namespace {

// Rounds to the nearest integer, ties to even, and keeps the low 8 bits (two's complement).
// Adding and taking away 1.5 x 2^63 rounds any |V| < 2^62 with a 64-bit significand in the default
// rounding mode, without the cost of saving and restoring the floating-point environment. The
// integer that results is exact in a double here: |V| stays below 2^10 (docs/exactness.md, "Rounding").
inline std::uint8_t StoreByte(TExtended V)
{
    const TExtended Shift = 0x1.8p63;
    return static_cast<std::uint8_t>(static_cast<std::int64_t>(static_cast<double>((V + Shift) - Shift)));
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
    const double UpperV = static_cast<double>((One - Dx) * A + TExtended(Dx) * B);
    const double LowerV = static_cast<double>((One - Dx) * C + TExtended(Dx) * D);
    const TExtended V = (One - Dy) * UpperV + TExtended(Dy) * LowerV;
    Out = StoreByte(TExtended(255) - V);
}

} }  // namespace Affine::AFFINE_EXTENDED_NAMESPACE
