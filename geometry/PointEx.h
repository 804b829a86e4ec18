// Real-valued points and the pure routines that translate, rotate and scale them.
//
// Every stored coordinate is a double; everything computed between two stores is held in the
// x87's extended precision (TExtended, a 64-bit significand); the arithmetic's target carries the
// build flags that keep every rounding where the code puts it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "arithmetic/Extended.h"
#include "arithmetic/SinCos.h"

namespace Affine {

struct TPointEx {
    double X = 0.0;
    double Y = 0.0;
    friend bool operator==(const TPointEx&, const TPointEx&) = default;
};

struct TPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Right and Bottom lie one past the last pixel: a 64 x 64 client area is (0, 0, 64, 64).
struct TRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
    friend bool operator==(const TRect&, const TRect&) = default;
};

inline bool IsEmpty(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }

// The smallest rectangle that holds both; an empty one holds nothing.
inline TRect Union(const TRect& A, const TRect& B)
{
    if (IsEmpty(A))
        return B;
    if (IsEmpty(B))
        return A;
    return {std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right), std::max(A.Bottom, B.Bottom)};
}

// Resizing keeps the entries within the new length and zeroes new ones, as std::vector does.
using TPointExArray = std::vector<TPointEx>;
using TPointArray = std::vector<TPoint>;

}  // namespace Affine

namespace Affine { inline namespace AFFINE_EXTENDED_NAMESPACE {

TPointEx PointEx(double X, double Y);
TPointEx PointExZero();

// Truncates each coordinate toward zero (-0.5 gives 0). A coordinate that is not finite or whose
// truncation lies outside the 32-bit range gives INT32_MIN (0x80000000), the x87 integer-indefinite
// value, so that no input is undefined behaviour and every bounds test rejects it.
TPoint PointExToPoint(const TPointEx& P);
std::int32_t TruncateCoordinate(double V);

// Part of the point unit's published set of routines; the program itself never negates a point.
TPointEx PointExNeg(const TPointEx& P);
TPointEx PointExAdd(const TPointEx& A, const TPointEx& B);
TPointEx PointExSub(const TPointEx& A, const TPointEx& B);
TPointEx PointExOffset(const TPointEx& P, double DX, double DY);
// Angle in radians; with Y growing downward a positive angle turns clockwise on the screen.
TPointEx PointExRotate(const TPointEx& P, const TPointEx& C, double Angle);
TPointEx PointExScale(const TPointEx& P, const TPointEx& C, double Factor);

// In-place forms: store the new value in P and return it.
TPointEx OffsetPointEx(TPointEx& P, double DX, double DY);
TPointEx RotatePointEx(TPointEx& P, const TPointEx& C, double Angle);
TPointEx ScalePointEx(TPointEx& P, const TPointEx& C, double Factor);

// The mean point; (0, 0) for an empty array.
TPointEx PointExCentroid(const TPointExArray& Points);

// (Left, Top), (Left, Bottom), (Right, Bottom), (Right, Top).
TPointExArray RectToPointExArray(const TRect& R);

// The rotation step on a difference vector D with a precomputed sine and cosine: each coordinate
// is formed in extended precision and rounded once to a double.
TPointEx RotateDelta(const TPointEx& D, const TSinCos& SC);

} }  // namespace Affine::AFFINE_EXTENDED_NAMESPACE
