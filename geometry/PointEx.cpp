/*
 * Does the arithmetic on points in the extended format and rounds to double when a coordinate is
 * stored. Rotation and scaling are chained from the smaller steps: subtract the centre, transform
 * the offset, add the centre back. Each step stores doubles, so merging or reordering steps can
 * change the last bits of a result.
 */
#include "PointEx.h"

#include <cmath>
#include <limits>

namespace Affine { inline namespace AFFINE_EXTENDED_NAMESPACE {

namespace {

// Rounds an extended intermediate to the double that is stored.
inline double Store(TExtended V) { return static_cast<double>(V); }

}  // namespace

TPointEx PointEx(double X, double Y) { return {X, Y}; }

TPointEx PointExZero() { return {0.0, 0.0}; }

// Drops the fraction towards zero, so 2147483647.9 gives 2147483647 and -2147483648.9 still fits
// as -2147483648; the open bounds keep the cast defined.
std::int32_t TruncateCoordinate(double V)
{
    // NaN fails both comparisons and lands on the indefinite value as well.
    if (V > -2147483649.0 && V < 2147483648.0)
        return static_cast<std::int32_t>(V);
    return std::numeric_limits<std::int32_t>::min();
}

TPoint PointExToPoint(const TPointEx& P) { return {TruncateCoordinate(P.X), TruncateCoordinate(P.Y)}; }

TPointEx PointExNeg(const TPointEx& P) { return {-P.X, -P.Y}; }

TPointEx PointExAdd(const TPointEx& A, const TPointEx& B)
{
    // Widening the first operand makes the sum extended; without it the addition would be done on
    // doubles.
    return {Store(TExtended(A.X) + B.X), Store(TExtended(A.Y) + B.Y)};
}

TPointEx PointExSub(const TPointEx& A, const TPointEx& B)
{
    return {Store(TExtended(A.X) - B.X), Store(TExtended(A.Y) - B.Y)};
}

TPointEx PointExOffset(const TPointEx& P, double DX, double DY)
{
    return PointExAdd(P, {DX, DY});
}

TPointEx RotateDelta(const TPointEx& D, const TSinCos& SC)
{
    // D is relative to the centre; with Sin 1 and Cos 0, (1, 0) becomes (0, 1).
    return {Store(SC.Cos * D.X - SC.Sin * D.Y), Store(SC.Sin * D.X + SC.Cos * D.Y)};
}

TPointEx PointExRotate(const TPointEx& P, const TPointEx& C, double Angle)
{
    return PointExAdd(RotateDelta(PointExSub(P, C), SinCosEx(Angle)), C);
}

TPointEx PointExScale(const TPointEx& P, const TPointEx& C, double Factor)
{
    const TPointEx D = PointExSub(P, C);
    // With P.X 5, C.X 2 and Factor 2, the offset 3 becomes 6 and the result 8.
    return PointExAdd({Store(TExtended(D.X) * Factor), Store(TExtended(D.Y) * Factor)}, C);
}

TPointEx OffsetPointEx(TPointEx& P, double DX, double DY) { return P = PointExOffset(P, DX, DY); }

TPointEx RotatePointEx(TPointEx& P, const TPointEx& C, double Angle)
{
    return P = PointExRotate(P, C, Angle);
}

TPointEx ScalePointEx(TPointEx& P, const TPointEx& C, double Factor)
{
    return P = PointExScale(P, C, Factor);
}

TPointEx PointExCentroid(const TPointExArray& Points)
{
    // Avoids dividing zero by zero.
    if (Points.empty())
        return PointExZero();
    TExtended SumX = 0.0;
    TExtended SumY = 0.0;
    for (const TPointEx& P : Points) {
        SumX += P.X;
        SumY += P.Y;
    }
    const TExtended N = static_cast<double>(Points.size());  // exact below 2^53 points
    return {Store(SumX / N), Store(SumY / N)};
}

TPointExArray RectToPointExArray(const TRect& R)
{
    // Neighbouring corners share a side, so joining them in this order traces the rectangle
    // without crossing.
    return {
        {double(R.Left), double(R.Top)},
        {double(R.Left), double(R.Bottom)},
        {double(R.Right), double(R.Bottom)},
        {double(R.Right), double(R.Top)},
    };
}

} }  // namespace Affine::AFFINE_EXTENDED_NAMESPACE
