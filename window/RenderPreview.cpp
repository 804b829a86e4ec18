#include "RenderPreview.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Affine {

// Two paths give every pixel the byte of the exact per-pixel algorithm:
//
// - The exact path maps the pixel through the transformer in extended precision and interpolates
//   as the algorithm states, step by step.
// - The fast path maps with double sums of per-column and per-row terms and interpolates in
//   doubles. Its position differs from the exact one by less than Margin, and the interpolated
//   grey by less than TieBand (its slope is at most 255 per pixel in either direction inside the
//   picture). So wherever the fast position lies farther than Margin from every place where the
//   result jumps (the acceptance edges; the interpolation itself is continuous across cells), and
//   255 - v lies farther than TieBand from a half, the rounded byte is the exact one. Every other
//   pixel takes the exact path.

namespace {

inline std::uint8_t StoreByte(TExtended V)
{
    return static_cast<std::uint8_t>(static_cast<std::int64_t>(std::nearbyint(V)));
}

struct TExactSampler {
    const TRotatePoints& Transformer;
    TSinCos SC;
    TConstGreyRaster Source;
    TRect Accept;

    // Writes the pixel at (Column, Row) unless its position is rejected.
    void Render(int Column, int Row, std::uint8_t& Out) const
    {
        const TPointEx P = Transformer.TransformPoint(PointEx(Column, Row), SC);
        const TPoint I = PointExToPoint(P);
        if (I.X < Accept.Left || I.X >= Accept.Right || I.Y < Accept.Top || I.Y >= Accept.Bottom)
            return;
        const double Dx = P.X - I.X;
        const double Dy = P.Y - I.Y;
        const bool LastRow = I.Y >= Source.Height - 1;
        const std::uint8_t* Upper = Source.Row(I.Y) + I.X;
        const std::uint8_t* Lower = LastRow ? Upper : Upper + Source.Stride;
        const int Right = I.X < Source.Width - 1 ? 1 : 0;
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
};

// Where the fast path may decide a pixel alone, per axis.
struct TAxisPlan {
    double FastLo, FastHi;      // fast cells: all four neighbours inside, position accepted
    double RejectLo, RejectHi;  // at or beyond these the position is surely rejected

    TAxisPlan(int AcceptLo, int AcceptHi, int SourceSize, double Margin)
        : FastLo(AcceptLo + Margin), FastHi(std::min(AcceptHi, SourceSize - 1) - Margin),
          // An accepted position truncates into [AcceptLo, AcceptHi): it lies in (AcceptLo - 1, AcceptHi).
          RejectLo(AcceptLo - 1 - Margin), RejectHi(AcceptHi + Margin)
    {
    }
};

struct TFastPlan {
    bool Usable = false;
    double Margin = 0;
    double DecidedBelow = 0;  // |t - round(t)| below this decides the byte
    // P = (ColumnX[c] + RowX[r], ColumnY[c] + RowY[r]), the affine map in doubles.
    double XPerColumn = 0, XPerRow = 0, YPerColumn = 0, YPerRow = 0, X0 = 0, Y0 = 0;
    double CenterX = 0, CenterY = 0;
};

TFastPlan PlanFastPath(const TRotatePoints& R, const TSinCos& SC, int Width, int Height)
{
    TFastPlan Plan;
    const TPointEx& C = R.Center();
    const double Values[] = {C.X, C.Y, R.FMoveX, R.FMoveY, R.FScale, double(SC.Sin), double(SC.Cos)};
    if (!std::all_of(std::begin(Values), std::end(Values), [](double V) { return std::isfinite(V); }))
        return Plan;
    // A bound on every magnitude either computation meets, and so on its rounding errors.
    const double Reach = std::fabs(C.X) + std::fabs(C.Y) + Width + Height + 2;
    const double Magnitude = Reach * (2 + std::fabs(R.FScale)) * 2 + std::fabs(C.X) + std::fabs(C.Y) +
                             std::fabs(R.FMoveX) + std::fabs(R.FMoveY) + 1;
    if (!(Magnitude < 0x1p24))
        return Plan;
    Plan.Usable = true;
    Plan.Margin = Magnitude * 0x1p-44;  // some 500 times the worst accumulated rounding
    Plan.DecidedBelow = 0.5 - (1024 * Plan.Margin + 0x1p-30);
    const double Cos = double(SC.Cos), Sin = double(SC.Sin);
    Plan.XPerColumn = R.FScale * Cos;
    Plan.XPerRow = -R.FScale * Sin;
    Plan.YPerColumn = R.FScale * Sin;
    Plan.YPerRow = R.FScale * Cos;
    Plan.X0 = C.X + R.FMoveX;
    Plan.Y0 = C.Y + R.FMoveY;
    Plan.CenterX = C.X;
    Plan.CenterY = C.Y;
    return Plan;
}

// Rounds |T| < 2^51 to the nearest integer, ties to even, in the default rounding mode; exact
// without -ffast-math, which the build never uses.
inline double RoundNearest(double T)
{
    constexpr double Shift = 0x1.8p52;
    return (T + Shift) - Shift;
}

}  // namespace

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
    const TExactSampler Exact{Transformer, SC, Source, Accept};
    const TFastPlan Plan = PlanFastPath(Transformer, SC, Width, Height);
    if (!Plan.Usable) {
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
    const std::ptrdiff_t Stride = Source.Stride;

    for (int Row = 0; Row < Height; ++Row) {
        const double D = Row - Plan.CenterY;
        const double RowX = Plan.X0 + Plan.XPerRow * D;
        const double RowY = Plan.Y0 + Plan.YPerRow * D;
        std::uint8_t* Out = Target.Row(Row);
        for (int Column = 0; Column < Width; ++Column) {
            const double X = ColumnX[Column] + RowX;
            const double Y = ColumnY[Column] + RowY;
            if (X >= AxisX.FastLo && X < AxisX.FastHi && Y >= AxisY.FastLo && Y < AxisY.FastHi) {
                const int IX = static_cast<int>(X);
                const int IY = static_cast<int>(Y);
                const double Fx = X - IX;
                const double Fy = Y - IY;
                const std::uint8_t* Cell = Source.Row(IY) + IX;
                const double A = Cell[0], B = Cell[1], C = Cell[Stride], Dd = Cell[Stride + 1];
                const double Upper = A + Fx * (B - A);
                const double Lower = C + Fx * (Dd - C);
                const double T = 255.0 - (Upper + Fy * (Lower - Upper));
                const double Rounded = RoundNearest(T);
                if (std::fabs(T - Rounded) < Plan.DecidedBelow) {
                    Out[Column] = static_cast<std::uint8_t>(static_cast<int>(Rounded));
                    continue;
                }
            } else if (X <= AxisX.RejectLo || X >= AxisX.RejectHi || Y <= AxisY.RejectLo ||
                       Y >= AxisY.RejectHi) {
                continue;
            }
            Exact.Render(Column, Row, Out[Column]);
        }
    }
}

}  // namespace Affine
