#include "FastPath.h"
#include "raster/Clones.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace Affine { inline namespace AFFINE_EXTENDED_NAMESPACE {

namespace {

// P[0] in the low byte, P[1] in the high one: one 16-bit load where the processor is little-endian.
inline std::int32_t BytePair(const std::uint8_t* P)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::uint16_t Pair;
        std::memcpy(&Pair, P, 2);
        return Pair;
    } else {
        return std::int32_t(P[0]) | std::int32_t(P[1]) << 8;
    }
}

// Single precision puts 255 - v within 2^-12 of the double result (docs/exactness.md, "The
// single-precision pass"); a pixel it leaves within 2^-10 of a half is decided again in doubles.
constexpr float SingleDecidedBelow = 0.5f - 0x1p-10f;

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

}  // namespace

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
    // Below 2^22 the double band stays inside the single-precision one (docs/exactness.md).
    if (!(Magnitude < 0x1p22))
        return Plan;
    Plan.Usable = true;
    // docs/exactness.md, "Positions": 512 times the worst accumulated rounding.
    Plan.Margin = Magnitude * 0x1p-44;
    // docs/exactness.md, "Values": slope 255 on each axis over Margin, plus the interpolation's own
    // rounding.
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

TRowScratch::TRowScratch(int Width) : FFractions(2 * std::size_t(Width)), FInts(3 * std::size_t(Width))
{
    Fx = FFractions.data();
    Fy = Fx + Width;
    Offset = FInts.data();
    Cells = Offset + Width;
    Undecided = Cells + Width;
}

AFFINE_VECTOR_CLONES
bool FastRow(const TRowInput& In, int First, int Last, TRowScratch& S, std::uint8_t* __restrict Out)
{
    const double* __restrict ColumnX = In.ColumnX;
    const double* __restrict ColumnY = In.ColumnY;
    float* __restrict Fx = S.Fx;
    float* __restrict Fy = S.Fy;
    std::int32_t* __restrict Offset = S.Offset;
    std::int32_t* __restrict Cells = S.Cells;
    std::int32_t* __restrict Undecided = S.Undecided;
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
    std::int32_t AnyUndecided = 0;
    for (int Column = First; Column < Last; ++Column) {
        const std::int32_t Q = Cells[Column];
        const float A = float(Q & 0xFF), B = float((Q >> 8) & 0xFF);
        const float C = float((Q >> 16) & 0xFF), D = float((Q >> 24) & 0xFF);
        const float Upper = A + Fx[Column] * (B - A);
        const float Lower = C + Fx[Column] * (D - C);
        const float T = 255.0f - (Upper + Fy[Column] * (Lower - Upper));
        const float Rounded = RoundNearest(T);
        const std::int32_t Unsure = std::fabs(T - Rounded) >= SingleDecidedBelow;
        const std::uint8_t Keep = -Unsure;  // all ones where the byte stays as it is
        const std::uint8_t Value = static_cast<std::uint8_t>(static_cast<std::int32_t>(Rounded));
        Out[Column] = (Value & ~Keep) | (Out[Column] & Keep);
        Undecided[Column] = Unsure;
        AnyUndecided |= Unsure;
    }
    return AnyUndecided != 0;
}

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


TFastRows::TFastRows(const TFastPlan& Plan, const TConstGreyRaster& Source, const TRect& Accept,
                     const TExactSampler& Exact, int Width)
    : FPlan(Plan), FSource(Source), FExact(Exact), FAxisX(Accept.Left, Accept.Right, Source.Width, Plan.Margin),
      FAxisY(Accept.Top, Accept.Bottom, Source.Height, Plan.Margin), FWidth(Width), FColumnX(Width),
      FColumnY(Width),
      FIn{FColumnX.data(), FColumnY.data(), 0, 0, Source.Bits, static_cast<std::int32_t>(Source.Stride)},
      FScratch(Width)
{
    for (int Column = 0; Column < Width; ++Column) {
        const double D = Column - Plan.CenterX;
        FColumnX[Column] = Plan.XPerColumn * D;
        FColumnY[Column] = Plan.YPerColumn * D;
    }
}

void TFastRows::Render(int Row, std::uint8_t* Out)
{
    const double D = Row - FPlan.CenterY;
    FIn.RowX = FPlan.X0 + FPlan.XPerRow * D;
    FIn.RowY = FPlan.Y0 + FPlan.YPerRow * D;
    const TSpan Fast = FastColumns();
    for (int Column = 0; Column < Fast.First; ++Column)
        Settle(Column, Row, Out[Column]);
    for (int Column = Fast.Last; Column < FWidth; ++Column)
        Settle(Column, Row, Out[Column]);
    if (Fast.First == Fast.Last || !FastRow(FIn, Fast.First, Fast.Last, FScratch, Out))
        return;
    for (int Column = Fast.First; Column < Fast.Last; ++Column)
        if (FScratch.Undecided[Column])
            Redecide(Column, Row, Out[Column]);
}

TSpan TFastRows::FastColumns() const
{
    const TSpan SpanX = ColumnsWithin(FColumnX.data(), FIn.RowX, FAxisX.FastLo, FAxisX.FastHi, FWidth);
    const TSpan SpanY = ColumnsWithin(FColumnY.data(), FIn.RowY, FAxisY.FastLo, FAxisY.FastHi, FWidth);
    const int First = std::max(SpanX.First, SpanY.First);
    return {First, std::max(First, std::min(SpanX.Last, SpanY.Last))};
}

void TFastRows::Settle(int Column, int Row, std::uint8_t& Out) const
{
    const double PX = X(Column), PY = Y(Column);
    if (PX <= FAxisX.RejectLo || PX >= FAxisX.RejectHi || PY <= FAxisY.RejectLo || PY >= FAxisY.RejectHi)
        return;
    FExact.Render(Column, Row, Out);
}

void TFastRows::Redecide(int Column, int Row, std::uint8_t& Out) const
{
    const double PX = X(Column), PY = Y(Column);
    const std::int32_t IX = static_cast<std::int32_t>(PX), IY = static_cast<std::int32_t>(PY);
    const std::uint8_t* Cell = FSource.Row(IY) + IX;
    const double T =
        InvertedGrey(PX - IX, PY - IY, Cell[0], Cell[1], Cell[FSource.Stride], Cell[FSource.Stride + 1]);
    const double Rounded = RoundNearest(T);
    if (std::fabs(T - Rounded) < FPlan.DecidedBelow)
        Out = static_cast<std::uint8_t>(static_cast<std::int32_t>(Rounded));
    else
        FExact.Render(Column, Row, Out);
}

} }  // namespace Affine::AFFINE_EXTENDED_NAMESPACE
