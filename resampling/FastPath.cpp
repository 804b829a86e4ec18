#include "FastPath.h"
#include "raster/Clones.h"
#include "arithmetic/BitPrimitives.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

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

// 2^23, whose significand's unit is 1, and its bits.
constexpr float Two23 = 0x1p23f;
constexpr std::uint32_t Two23Bits = 0x4B000000u;

// 2^23 + Byte, exactly: the byte set into the significand of 2^23. The difference of two such is the
// bytes' difference, exactly, with no conversion from integer to float.
inline float Biased(std::uint32_t Byte)
{
    return BitCast<float>(Byte | Two23Bits);
}

// Added to a float t in [0, 255], 1.5 x 2^23 rounds it to the nearest whole number (ties to even)
// and holds that number in the sum's low byte.
constexpr float ByteShift = 0x1.8p23f;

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

#if defined(__wasm_simd128__)
// FastRow's three passes fused, four columns a step, in WebAssembly's own vectors: the same
// operations in the same order on the same types, so the same bytes (docs/exactness.md, "In
// WebAssembly's vectors"). Returns the first column it left to the generic loop; Any gathers the
// undecided flags.
int FastColumnsInVectors(const TRowInput& In, int First, int Last, std::int32_t* __restrict Undecided,
                         std::uint8_t* __restrict Out, std::int32_t& Any)
{
    const v128_t RowX = wasm_f64x2_splat(In.RowX), RowY = wasm_f64x2_splat(In.RowY);
    const v128_t Stride = wasm_f64x2_splat(double(In.Stride));
    // Added to a whole number below 2^51, it leaves that number in the double's low word.
    const v128_t LowWord = wasm_f64x2_splat(0x1.8p52);
    const v128_t Byte = wasm_i32x4_splat(0xFF);
    const v128_t Exponent = wasm_i32x4_splat(Two23Bits), Unit = wasm_f32x4_splat(Two23);
    const v128_t Shift = wasm_f32x4_splat(ByteShift), Full = wasm_f32x4_splat(255.0f);
    const v128_t DecidedBelow = wasm_f32x4_splat(SingleDecidedBelow);
    v128_t AnyUnsure = wasm_i32x4_splat(0);
    int Column = First;
    for (; Column + 4 <= Last; Column += 4) {
        // The positions, two columns a half. The fast cells lie inside the picture, so X and Y are
        // positive and below 2^31: the truncation toward zero is the cast there, X minus it the same
        // exact fraction as X - IX, and IY * Stride + IX (of either sign, as the stride is) exact in
        // doubles, where LowWord hands it over, modulo 2^32, as the low word of each half.
        const v128_t X01 = wasm_f64x2_add(wasm_v128_load(In.ColumnX + Column), RowX);
        const v128_t X23 = wasm_f64x2_add(wasm_v128_load(In.ColumnX + Column + 2), RowX);
        const v128_t Y01 = wasm_f64x2_add(wasm_v128_load(In.ColumnY + Column), RowY);
        const v128_t Y23 = wasm_f64x2_add(wasm_v128_load(In.ColumnY + Column + 2), RowY);
        const v128_t TX01 = wasm_f64x2_trunc(X01), TX23 = wasm_f64x2_trunc(X23);
        const v128_t TY01 = wasm_f64x2_trunc(Y01), TY23 = wasm_f64x2_trunc(Y23);
        const v128_t Fx = wasm_i32x4_shuffle(wasm_f32x4_demote_f64x2_zero(wasm_f64x2_sub(X01, TX01)),
                                             wasm_f32x4_demote_f64x2_zero(wasm_f64x2_sub(X23, TX23)), 0, 1, 4, 5);
        const v128_t Fy = wasm_i32x4_shuffle(wasm_f32x4_demote_f64x2_zero(wasm_f64x2_sub(Y01, TY01)),
                                             wasm_f32x4_demote_f64x2_zero(wasm_f64x2_sub(Y23, TY23)), 0, 1, 4, 5);
        const v128_t Offset = wasm_i32x4_shuffle(
            wasm_f64x2_add(wasm_f64x2_add(wasm_f64x2_mul(TY01, Stride), TX01), LowWord),
            wasm_f64x2_add(wasm_f64x2_add(wasm_f64x2_mul(TY23, Stride), TX23), LowWord), 0, 2, 4, 6);
        // The cells: two rows of two neighbours a column, as BytePair gathers them.
        v128_t Cells = wasm_i32x4_splat(0);
        const std::uint8_t* C0 = In.Source + wasm_i32x4_extract_lane(Offset, 0);
        const std::uint8_t* C1 = In.Source + wasm_i32x4_extract_lane(Offset, 1);
        const std::uint8_t* C2 = In.Source + wasm_i32x4_extract_lane(Offset, 2);
        const std::uint8_t* C3 = In.Source + wasm_i32x4_extract_lane(Offset, 3);
        Cells = wasm_v128_load16_lane(C0, Cells, 0);
        Cells = wasm_v128_load16_lane(C0 + In.Stride, Cells, 1);
        Cells = wasm_v128_load16_lane(C1, Cells, 2);
        Cells = wasm_v128_load16_lane(C1 + In.Stride, Cells, 3);
        Cells = wasm_v128_load16_lane(C2, Cells, 4);
        Cells = wasm_v128_load16_lane(C2 + In.Stride, Cells, 5);
        Cells = wasm_v128_load16_lane(C3, Cells, 6);
        Cells = wasm_v128_load16_lane(C3 + In.Stride, Cells, 7);
        // The blend in single precision, as the generic loop writes it, from the neighbours as Biased
        // makes them.
        const v128_t BiasedA = wasm_v128_or(wasm_v128_and(Cells, Byte), Exponent);
        const v128_t BiasedB = wasm_v128_or(wasm_v128_and(wasm_u32x4_shr(Cells, 8), Byte), Exponent);
        const v128_t BiasedC = wasm_v128_or(wasm_v128_and(wasm_u32x4_shr(Cells, 16), Byte), Exponent);
        const v128_t BiasedD = wasm_v128_or(wasm_u32x4_shr(Cells, 24), Exponent);
        const v128_t A = wasm_f32x4_sub(BiasedA, Unit), C = wasm_f32x4_sub(BiasedC, Unit);
        const v128_t Upper = wasm_f32x4_add(A, wasm_f32x4_mul(Fx, wasm_f32x4_sub(BiasedB, BiasedA)));
        const v128_t Lower = wasm_f32x4_add(C, wasm_f32x4_mul(Fx, wasm_f32x4_sub(BiasedD, BiasedC)));
        const v128_t T = wasm_f32x4_sub(Full, wasm_f32x4_add(Upper, wasm_f32x4_mul(Fy, wasm_f32x4_sub(Lower, Upper))));
        // Each lane of Shifted holds its rounded t in its low byte, which one shuffle gathers, four
        // columns' bytes in the low word.
        const v128_t Shifted = wasm_f32x4_add(T, Shift);
        const v128_t Rounded = wasm_f32x4_sub(Shifted, Shift);
        const v128_t Unsure = wasm_f32x4_ge(wasm_f32x4_abs(wasm_f32x4_sub(T, Rounded)), DecidedBelow);
        // An undecided byte is written too: TFastRows decides it again, in doubles or exactly, and
        // writes it then (a fast cell is always accepted).
        const v128_t Bytes = wasm_i8x16_shuffle(Shifted, Shifted, 0, 4, 8, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        wasm_v128_store32_lane(Out + Column, Bytes, 0);
        wasm_v128_store(Undecided + Column, wasm_i32x4_neg(Unsure));
        AnyUnsure = wasm_v128_or(AnyUnsure, Unsure);
    }
    Any |= wasm_v128_any_true(AnyUnsure);
    return Column;
}
#endif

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
    // docs/exactness.md, "Positions": 32 times the bound on the accumulated rounding (2^-49 of
    // Magnitude), 512 times one rounding's.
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
    std::int32_t AnyUndecided = 0;
#if defined(__wasm_simd128__)
    First = FastColumnsInVectors(In, First, Last, Undecided, Out, AnyUndecided);  // the rest below
#endif
    for (int Column = First; Column < Last; ++Column) {
        const double X = ColumnX[Column] + RowX;
        const double Y = ColumnY[Column] + RowY;
        const std::int32_t IX = static_cast<std::int32_t>(X);
        const std::int32_t IY = static_cast<std::int32_t>(Y);
        Fx[Column] = static_cast<float>(X - IX);
        Fy[Column] = static_cast<float>(Y - IY);
        Offset[Column] = IY * Stride + IX;
    }
    // Two base pointers, so that each load's address is one base plus the offset.
    const std::uint8_t* const UpperRow = In.Source;
    const std::uint8_t* const LowerRow = In.Source + Stride;
#pragma GCC unroll 4
    for (int Column = First; Column < Last; ++Column)
        Cells[Column] = BytePair(UpperRow + Offset[Column]) | BytePair(LowerRow + Offset[Column]) << 16;
    for (int Column = First; Column < Last; ++Column) {
        const std::uint32_t Q = static_cast<std::uint32_t>(Cells[Column]);
        const float BiasedA = Biased(Q & 0xFF), BiasedB = Biased((Q >> 8) & 0xFF);
        const float BiasedC = Biased((Q >> 16) & 0xFF), BiasedD = Biased(Q >> 24);
        const float A = BiasedA - Two23, C = BiasedC - Two23;
        const float Upper = A + Fx[Column] * (BiasedB - BiasedA);
        const float Lower = C + Fx[Column] * (BiasedD - BiasedC);
        const float T = 255.0f - (Upper + Fy[Column] * (Lower - Upper));
        const float Shifted = T + ByteShift;
        const float Rounded = Shifted - ByteShift;
        const std::int32_t Unsure = std::fabs(T - Rounded) >= SingleDecidedBelow;
        // An undecided byte is written too: TFastRows decides it again and writes it then (a fast
        // cell is always accepted).
        Out[Column] = static_cast<std::uint8_t>(BitCast<std::uint32_t>(Shifted));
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
