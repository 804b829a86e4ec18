// The fast path of the preview resampling: its plan (where a pixel can be decided without the
// exact algorithm), its row kernel, and the row renderer that runs the kernel and settles what it
// leaves. Why each margin and band is wide enough, and how far each could shrink before a byte
// changes, is derived in docs/exactness.md.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ExactPreview.h"
#include "raster/RasterView.h"
#include "geometry/RotatePoints.h"

namespace Affine { inline namespace AFFINE_EXTENDED_NAMESPACE {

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
    double DecidedBelow = 0;  // a double 255 - v this close to an integer decides the byte
    // P = (ColumnX[c] + RowX[r], ColumnY[c] + RowY[r]), the affine map in doubles.
    double XPerColumn = 0, XPerRow = 0, YPerColumn = 0, YPerRow = 0, X0 = 0, Y0 = 0;
    double CenterX = 0, CenterY = 0;
};

// Usable when every magnitude met stays below 2^22 (docs/exactness.md, "Where it applies").
TFastPlan PlanFastPath(const TRotatePoints& R, const TSinCos& SC, int Width, int Height);

// Rounds |T| < 2^51 to the nearest integer, ties to even, in the default rounding mode; exact
// without -ffast-math, which the build never uses.
inline double RoundNearest(double T)
{
    constexpr double Shift = 0x1.8p52;
    return (T + Shift) - Shift;
}

// The interpolated 255 - v of a fast cell, in doubles.
inline double InvertedGrey(double Fx, double Fy, std::int32_t A, std::int32_t B, std::int32_t C, std::int32_t D)
{
    const double Upper = A + Fx * double(B - A);
    const double Lower = C + Fx * double(D - C);
    return 255.0 - (Upper + Fy * (Lower - Upper));
}

// Per-column scratch for one row, reused by every row of a call: one allocation. Its pointers
// point into its own storage, so it is neither copied nor moved.
class TRowScratch {
public:
    explicit TRowScratch(int Width);
    TRowScratch(const TRowScratch&) = delete;
    TRowScratch& operator=(const TRowScratch&) = delete;

    float* Fx;                 // the fractions of the position, in single precision
    float* Fy;
    std::int32_t* Offset;      // of the cell's pixel A from the source's row 0
    std::int32_t* Cells;       // the four neighbours, one byte each: A, B, C, D from the lowest
    std::int32_t* Undecided;   // 1 where the single-precision pass left the pixel to the doubles

private:
    std::vector<float> FFractions;
    std::vector<std::int32_t> FInts;
};

struct TRowInput {
    const double* ColumnX;
    const double* ColumnY;
    double RowX, RowY;
    const std::uint8_t* Source;  // row 0 of the source
    std::int32_t Stride;
};

// The fast path over the columns [First, Last) of one row, all of them fast cells, in passes
// simple enough for the compiler to vectorise: positions and cells, the four neighbours, then
// interpolation and rounding in single precision. Returns whether any pixel is left undecided.
bool FastRow(const TRowInput& In, int First, int Last, TRowScratch& S, std::uint8_t* __restrict Out);

struct TSpan {
    int First, Last;
};

// The columns whose position along one axis, Column[c] + Offset, lies in [Lo, Hi). Each position
// is a rounded monotone function of the column, so the columns form one interval.
TSpan ColumnsWithin(const double* Column, double Offset, double Lo, double Hi, int Width);

// The fast path over a whole preview, one row at a time. It owns the per-column terms of the map and
// the scratch row; each row runs the kernel over the columns whose cells are fast, decides in
// doubles what single precision left too close to a half, and hands everything else to the exact
// sampler. Its tables point into its own storage, so it is neither copied nor moved.
class TFastRows {
public:
    // Accept is the acceptance rectangle already clipped to Source; Plan must be usable.
    TFastRows(const TFastPlan& Plan, const TConstGreyRaster& Source, const TRect& Accept,
              const TExactSampler& Exact, int Width);
    TFastRows(const TFastRows&) = delete;
    TFastRows& operator=(const TFastRows&) = delete;

    // Writes row Row of the preview, Out[0, Width), leaving rejected pixels as they are.
    void Render(int Row, std::uint8_t* Out);

private:
    // The position of a column on the current row, as the kernel forms it.
    double X(int Column) const { return FColumnX[Column] + FIn.RowX; }
    double Y(int Column) const { return FColumnY[Column] + FIn.RowY; }
    // The columns whose cells are fast on the current row.
    TSpan FastColumns() const;
    // A pixel outside the fast columns: surely rejected, or the exact path.
    void Settle(int Column, int Row, std::uint8_t& Out) const;
    // A fast pixel left undecided in single precision: decided in doubles, or the exact path.
    void Redecide(int Column, int Row, std::uint8_t& Out) const;

    const TFastPlan& FPlan;
    TConstGreyRaster FSource;
    const TExactSampler& FExact;
    TAxisPlan FAxisX, FAxisY;
    int FWidth;
    std::vector<double> FColumnX, FColumnY;
    TRowInput FIn;
    TRowScratch FScratch;
};

} }  // namespace Affine::AFFINE_EXTENDED_NAMESPACE
