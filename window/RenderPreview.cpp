#include "RenderPreview.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace Affine {

// Every pixel gets the byte of the exact per-pixel algorithm, by one of three ways:
//
// - The exact path maps the pixel through the transformer in extended precision and interpolates
//   as the algorithm states, step by step.
// - The fast path maps with double sums of per-column and per-row terms. Its position differs from
//   the exact one by less than Margin; it is used only for cells whose four neighbours lie inside
//   the picture and whose position lies farther than Margin from every acceptance edge. The
//   interpolation is continuous across cells with a slope of at most 255 per pixel, so 255 - v
//   differs from the exact value by less than 1 - 2 x DecidedBelow: where it lies farther than
//   that from a half, the rounded byte is the exact one. The fast path interpolates in single
//   precision first and decides again in doubles what that leaves too close to a half.
// - Whatever the fast path cannot decide takes the exact path.

namespace {

// Rounds to the nearest integer, ties to even, and keeps the low 8 bits (two's complement).
// Adding and taking away 1.5 x 2^(p-1) rounds any |V| < 2^(p-2) in the default rounding mode,
// without the cost of saving and restoring the floating-point environment.
inline std::uint8_t StoreByte(TExtended V)
{
    constexpr TExtended Shift = TExtended(3ULL << (std::numeric_limits<TExtended>::digits - 2));
    return static_cast<std::uint8_t>(static_cast<std::int64_t>((V + Shift) - Shift));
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

// Rounds |T| < 2^51 (double) or 2^22 (float) to the nearest integer, ties to even, in the
// default rounding mode; exact without -ffast-math, which the build never uses.
inline double RoundNearest(double T)
{
    constexpr double Shift = 0x1.8p52;
    return (T + Shift) - Shift;
}

inline float RoundNearest(float T)
{
    constexpr float Shift = 0x1.8p23f;
    return (T + Shift) - Shift;
}

// The interpolated 255 - v of a fast cell, in doubles.
inline double InvertedGrey(double Fx, double Fy, std::int32_t A, std::int32_t B, std::int32_t C, std::int32_t D)
{
    const double Upper = A + Fx * double(B - A);
    const double Lower = C + Fx * double(D - C);
    return 255.0 - (Upper + Fy * (Lower - Upper));
}

// Per-column scratch for one row, reused by every row of a call: one allocation.
struct TRowScratch {
    explicit TRowScratch(int Width) : Floats(2 * std::size_t(Width)), Ints(3 * std::size_t(Width))
    {
        Fx = Floats.data();
        Fy = Fx + Width;
        Offset = Ints.data();
        Cells = Offset + Width;  // the four neighbours, one byte each: A, B, C, D from the lowest
        Left = Cells + Width;    // 1 where the single-precision pass did not decide the pixel
    }
    std::vector<float> Floats;
    std::vector<std::int32_t> Ints;
    float *Fx, *Fy;
    std::int32_t *Offset, *Cells, *Left;
};

inline std::int32_t BytePair(const std::uint8_t* P)
{
    std::uint16_t Pair;
    std::memcpy(&Pair, P, 2);  // little-endian: P[0] in the low byte
    return Pair;
}

struct TRowInput {
    const double* ColumnX;
    const double* ColumnY;
    double RowX, RowY;
    const std::uint8_t* Source;  // row 0 of the source
    std::int32_t Stride;
};

// Single precision puts 255 - v within 2^-11 of the double result (some 25 roundings of at most
// 2^-24 x 256 each); a pixel it leaves within 2^-10 of a half is decided again in doubles.
constexpr float SingleDecidedBelow = 0.5f - 0x1p-10f;

// The fast path over the columns [First, Last) of one row, all of them fast cells, in passes
// simple enough for the compiler to vectorise: positions and cells, the four neighbours, then
// interpolation and rounding in single precision. Returns whether any pixel is left undecided.
__attribute__((target_clones("avx2", "default")))
bool FastRow(const TRowInput& In, int First, int Last, TRowScratch& S, std::uint8_t* __restrict Out)
{
    const double* __restrict ColumnX = In.ColumnX;
    const double* __restrict ColumnY = In.ColumnY;
    float* __restrict Fx = S.Fx;
    float* __restrict Fy = S.Fy;
    std::int32_t* __restrict Offset = S.Offset;
    std::int32_t* __restrict Cells = S.Cells;
    std::int32_t* __restrict Left = S.Left;
    const std::int32_t Stride = In.Stride;
    const double RowX = In.RowX, RowY = In.RowY;
    for (int Column = First; Column < Last; ++Column) {
        const double X = ColumnX[Column] + RowX;
        const double Y = ColumnY[Column] + RowY;
        const std::int32_t IX = static_cast<std::int32_t>(X);
        const std::int32_t IY = static_cast<std::int32_t>(Y);
        Fx[Column] = static_cast<float>(X - IX);
        Fy[Column] = static_cast<float>(Y - IY);
        Offset[Column] = IY * Stride + IX;
    }
#pragma GCC unroll 4
    for (int Column = First; Column < Last; ++Column) {
        const std::uint8_t* Cell = In.Source + Offset[Column];
        Cells[Column] = BytePair(Cell) | BytePair(Cell + Stride) << 16;
    }
    std::int32_t AnyLeft = 0;
    for (int Column = First; Column < Last; ++Column) {
        const std::int32_t Q = Cells[Column];
        const float A = float(Q & 0xFF), B = float((Q >> 8) & 0xFF);
        const float C = float((Q >> 16) & 0xFF), D = float((Q >> 24) & 0xFF);
        const float Upper = A + Fx[Column] * (B - A);
        const float Lower = C + Fx[Column] * (D - C);
        const float T = 255.0f - (Upper + Fy[Column] * (Lower - Upper));
        const float Rounded = RoundNearest(T);
        const std::int32_t Undecided = std::fabs(T - Rounded) >= SingleDecidedBelow;
        const std::uint8_t Keep = -Undecided;  // all ones where the byte stays as it is
        const std::uint8_t Value = static_cast<std::uint8_t>(static_cast<std::int32_t>(Rounded));
        Out[Column] = (Value & ~Keep) | (Out[Column] & Keep);
        Left[Column] = Undecided;
        AnyLeft |= Undecided;
    }
    return AnyLeft != 0;
}

// The first of the columns [0, Width) where Holds is true, for a predicate that stays true from
// there on.
template <typename Predicate>
int FirstColumn(int Width, Predicate Holds)
{
    int Lo = 0, Hi = Width;
    while (Lo < Hi) {
        const int Mid = Lo + (Hi - Lo) / 2;
        if (Holds(Mid))
            Hi = Mid;
        else
            Lo = Mid + 1;
    }
    return Lo;
}

struct TSpan {
    int First, Last;
};

// The columns whose position along one axis, Column[c] + Offset, lies in [Lo, Hi). Each position
// is a rounded monotone function of the column, so the columns form one interval.
TSpan ColumnsWithin(const double* Column, double Offset, double Lo, double Hi, int Width)
{
    const auto At = [&](int C) { return Column[C] + Offset; };
    const auto Within = [&](int C) { return At(C) >= Lo && At(C) < Hi; };
    if (Within(0) && Within(Width - 1))
        return {0, Width};  // the usual case: the whole row
    if (At(Width - 1) >= At(0))
        return {FirstColumn(Width, [&](int C) { return At(C) >= Lo; }),
                FirstColumn(Width, [&](int C) { return At(C) >= Hi; })};
    return {FirstColumn(Width, [&](int C) { return At(C) < Hi; }),
            FirstColumn(Width, [&](int C) { return At(C) < Lo; })};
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
            if (Scratch.Left[Column])
                Redecide(Column, Row, Out[Column]);
    }
}

}  // namespace Affine
