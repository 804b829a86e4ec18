#include "SinCos.h"
#include "SinCosLevels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>

#include "BitPrimitives.h"
#include "SinCosTables.h"

// Argument reduction by the bits of 2/pi, a Taylor series in fixed point with n 64-bit limbs after
// the point, and a rounding test: when the approximation's error interval rounds to one extended
// value, that value is the correctly rounded one; otherwise the computation runs again with more
// limbs. docs/exactness.md, "Sine and cosine", derives the error bound and the limb counts.
//
// The program carries its own rather than calling the C library (whose results differ between
// processors and libraries in the last bit) or MPFR at run time: MinGW-w64 has no MPFR, the Windows
// program is one static executable, and MPFR's LGPL would then bind its distribution.

namespace Affine { inline namespace AFFINE_EXTENDED_NAMESPACE {

namespace {

constexpr int MaxLimbs = 12;  // the last precision level: 768 bits after the point

using SinCosTables::PiOver2Minus1;
using SinCosTables::TwoOverPi;
static_assert(std::size(PiOver2Minus1) == MaxLimbs);

// A number in [0, 2) in fixed point: Limb[0..n-1] the fraction, least significant first, and
// Limb[n] the integer part. Every operation truncates toward zero, by less than 2^-64n. The limbs
// above n are never read; a TFixed{} is zero, a plain TFixed left unset for an operation to write
// (zeroing every limb of every intermediate costs time the result never needs).
struct TFixed {
    std::array<std::uint64_t, MaxLimbs + 1> Limb;
};

TFixed Add(const TFixed& A, const TFixed& B, int n)
{
    TFixed R;
    std::uint64_t Carry = 0;
    for (int i = 0; i <= n; ++i) {
        const TUInt128 S = TUInt128(A.Limb[i]) + B.Limb[i] + Carry;
        R.Limb[i] = std::uint64_t(S);
        Carry = std::uint64_t(S >> 64);
    }
    return R;
}

TFixed Sub(const TFixed& A, const TFixed& B, int n)  // A >= B
{
    TFixed R;
    std::uint64_t Borrow = 0;
    for (int i = 0; i <= n; ++i) {
        const std::uint64_t D = A.Limb[i] - B.Limb[i];
        R.Limb[i] = D - Borrow;
        Borrow = (A.Limb[i] < B.Limb[i]) || (D < Borrow);
    }
    return R;
}

TFixed Mul(const TFixed& A, const TFixed& B, int n)  // fractions only: both below 1
{
    std::array<std::uint64_t, 2 * MaxLimbs> P;
    std::fill_n(P.begin(), n, 0);  // each row's carry sets the next limb up
    for (int i = 0; i < n; ++i) {
        std::uint64_t Carry = 0;
        for (int j = 0; j < n; ++j) {
            const TUInt128 S = MultiplyWide(A.Limb[i], B.Limb[j]) + P[i + j] + Carry;
            P[i + j] = std::uint64_t(S);
            Carry = std::uint64_t(S >> 64);
        }
        P[i + n] = Carry;
    }
    TFixed R;
    for (int i = 0; i < n; ++i)
        R.Limb[i] = P[n + i];
    R.Limb[n] = 0;
    return R;
}

// By a divisor below 2^32, as every one of the series is: half a limb at a time, so that each step
// divides 64 bits, which every processor does natively, where dividing 128 bits is a library call
// and far slower. The quotient is the same, truncated.
TFixed Div(const TFixed& A, std::uint32_t D, int n)
{
    TFixed R;
    std::uint64_t Rest = 0;  // below D, so that each partial dividend is below D x 2^32
    for (int i = n; i >= 0; --i) {
        const std::uint64_t High = Rest << 32 | A.Limb[i] >> 32;
        Rest = High % D;
        const std::uint64_t Low = Rest << 32 | (A.Limb[i] & 0xFFFFFFFFu);
        R.Limb[i] = (High / D) << 32 | Low / D;
        Rest = Low % D;
    }
    return R;
}

// The series' divisor (2k)(2k + 1) or (2k + 1)(2k + 2): below 2^32 while k is below 2^15, and
// the terms reach zero by k = 66 at the last level (768 bits).
std::uint32_t SeriesDivisor(std::uint64_t First)
{
    return std::uint32_t(First * (First + 1));
}

bool IsZero(const TFixed& A, int n)
{
    for (int i = 0; i <= n; ++i)
        if (A.Limb[i] != 0)
            return false;
    return true;
}

// 64 bits of 2/pi from bit First on (bit 1 is the first after the point), the first one highest.
std::uint64_t TwoOverPiBits(int First)
{
    const int Word = (First - 1) / 64, Offset = (First - 1) % 64;
    const auto At = [](int W) { return W < int(std::size(TwoOverPi)) ? TwoOverPi[W] : 0; };
    return Offset ? At(Word) << Offset | At(Word + 1) >> (64 - Offset) : At(Word);
}

// 64 bits of a little-endian integer from bit Low up.
std::uint64_t BitsAt(const std::uint64_t* Limbs, int Count, int Low)
{
    const int Limb = Low / 64, Offset = Low % 64;
    const auto At = [&](int L) { return L < Count ? Limbs[L] : 0; };
    return Offset ? At(Limb) >> Offset | At(Limb + 1) << (64 - Offset) : At(Limb);
}

struct TReduced {
    int Quadrant;  // |x| = (4k + Quadrant + F) x pi/2
    TFixed F;      // in [0, 1), below the true value by less than 2^-64n (plus 2^-(64n + 73))
};

// Payne and Hanek's reduction of |x| = M x 2^E: the bits of 2/pi that would make whole multiples
// of 4 are skipped, and a window of n + 2 limbs after them makes M x window exact but for a tail
// below 2^-(64n + 73).
TReduced Reduce(std::uint64_t M, int E, int n)
{
    const int K = n + 2;
    const int First = std::max(1, E - 1);
    std::array<std::uint64_t, MaxLimbs + 3> Product;
    std::uint64_t Carry = 0;
    for (int k = 0; k < K; ++k) {  // limb k of the window holds bits First + 64(K - 1 - k) on
        const TUInt128 S = MultiplyWide(TwoOverPiBits(First + 64 * (K - 1 - k)), M) + Carry;
        Product[k] = std::uint64_t(S);
        Carry = std::uint64_t(S >> 64);
    }
    Product[K] = Carry;
    const int PointAt = First + 64 * K - 1 - E;  // bits of Product after the point, at least 64n + 126
    TReduced R{};
    R.Quadrant = int(BitsAt(Product.data(), K + 1, PointAt) & 3);
    for (int i = 0; i < n; ++i)
        R.F.Limb[i] = BitsAt(Product.data(), K + 1, PointAt - 64 * (n - i));
    return R;
}

// Whether any bit of V below bit Bit is set.
bool AnyBitBelow(const TFixed& V, int Bit)
{
    for (int i = 0; i < Bit / 64; ++i)
        if (V.Limb[i] != 0)
            return true;
    return Bit % 64 != 0 && (V.Limb[Bit / 64] & ((std::uint64_t(1) << (Bit % 64)) - 1)) != 0;
}

// The extended value (-1)^Negative x Significand x 2^(Exponent - 63) a fixed-point number rounds
// to; Decided is false where the number is too close to zero for its precision.
struct TRounded {
    bool Decided = false;
    std::int32_t Exponent = 0;
    std::uint64_t Significand = 0;  // 0 for zero
};

TRounded RoundNearest(const TFixed& V, int n)
{
    int Top = n;
    while (Top > 0 && V.Limb[Top] == 0)
        --Top;
    const int High = 64 * Top + 63 - std::countl_zero(V.Limb[Top]);  // its highest bit set, or -1
    if (High < 128)
        return {};  // below 2^(128 - 64n): never a sine or cosine of a double above 2^-33
    const int Low = High - 63;  // the significand's lowest bit
    std::uint64_t Significand = BitsAt(V.Limb.data(), n + 1, Low);
    std::int32_t Exponent = High - 64 * n;
    RoundSignificand(Significand, Exponent, BitsAt(V.Limb.data(), n + 1, Low - 64), AnyBitBelow(V, Low - 64));
    return {true, Exponent, Significand};
}

// The approximation's error is below ErrorUnits units of its last limb (docs/exactness.md).
constexpr std::uint64_t ErrorUnits = 1024;

// Rounding is monotone: where both ends of the error interval round to one value, so does the
// true result. At the last level the approximation's own rounding is taken (docs/exactness.md).
TRounded RoundCorrectly(const TFixed& V, int n, bool Last)
{
    const TRounded Nearest = RoundNearest(V, n);
    if (Last || !Nearest.Decided)
        return Nearest;
    TFixed Error{};
    Error.Limb[0] = ErrorUnits;  // V is at least 2^128 units (Decided), so V - Error stays positive
    const TRounded Lo = RoundNearest(Sub(V, Error, n), n);
    const TRounded Hi = RoundNearest(Add(V, Error, n), n);
    if (Lo.Decided && Lo.Exponent == Hi.Exponent && Lo.Significand == Hi.Significand)
        return Nearest;
    return {};
}

struct TApproximation {
    int Quadrant;  // of |x|
    TFixed Sin, Cos;  // of the angle within it, with their integer limbs
};

// sin and cos of |x| = M x 2^E to n limbs.
TApproximation Approximate(std::uint64_t M, int E, int n)
{
    TReduced R = Reduce(M, E, n);
    // Folded to [0, pi/4]: at F >= 1/2 the angle is pi/2 - (1 - F) pi/2, with sine and cosine swapped.
    const bool Folded = R.F.Limb[n - 1] >> 63;
    if (Folded) {
        TFixed One{};
        One.Limb[n] = 1;
        R.F = Sub(One, R.F, n);
    }
    TFixed Constant{};
    for (int i = 0; i < n; ++i)
        Constant.Limb[i] = PiOver2Minus1[n - 1 - i];
    const TFixed Y = Add(R.F, Mul(R.F, Constant, n), n);  // F x pi/2, below pi/4
    const TFixed Y2 = Mul(Y, Y, n);

    // sin y = y - y^3/3! + ..., 1 - cos y = y^2/2! - y^4/4! + ...: each as the sum of its positive
    // terms less the sum of its negative ones, so that every partial sum stays in [0, 2).
    TFixed SinPlus = Y, SinMinus{}, VersPlus{}, VersMinus{};
    TFixed Term = Y;  // y^(2k+1) / (2k+1)!
    for (std::uint64_t k = 1; !IsZero(Term, n); ++k) {
        Term = Div(Mul(Term, Y2, n), SeriesDivisor(2 * k), n);
        TFixed& Sum = k % 2 ? SinMinus : SinPlus;
        Sum = Add(Sum, Term, n);
    }
    Term = Div(Y2, 2, n);  // y^(2k) / (2k)!
    for (std::uint64_t k = 1; !IsZero(Term, n); ++k) {
        TFixed& Sum = k % 2 ? VersPlus : VersMinus;
        Sum = Add(Sum, Term, n);
        Term = Div(Mul(Term, Y2, n), SeriesDivisor(2 * k + 1), n);
    }
    TFixed One{};
    One.Limb[n] = 1;
    const TFixed Sin = Sub(SinPlus, SinMinus, n);
    const TFixed Cos = Sub(One, Sub(VersPlus, VersMinus, n), n);
    return Folded ? TApproximation{R.Quadrant, Cos, Sin} : TApproximation{R.Quadrant, Sin, Cos};
}

TExtended FromRounded(bool Negative, const TRounded& R)
{
    if (R.Significand == 0)
        return Negative ? -0.0 : 0.0;
    return ExtendedFromParts(Negative, R.Exponent, R.Significand);
}

}  // namespace

TSinCos SinCosFromLimbs(double Angle, int FirstLimbs)
{
    if (!std::isfinite(Angle)) {
        const TExtended NaN = std::numeric_limits<double>::quiet_NaN();
        return {NaN, NaN};
    }
    // |sin x - x| < |x|^3 / 6 and |1 - cos x| < x^2 / 2 lie below a quarter of the extended
    // format's half unit here, so x and 1 are the rounded results (docs/exactness.md); zero too.
    if (std::fabs(Angle) < 0x1p-33)
        return {TExtended(Angle), TExtended(1.0)};

    const TDoubleParts Parts = SplitDouble(Angle);  // |Angle| = M x 2^E
    const bool Negative = Parts.Negative;
    const std::uint64_t M = Parts.Integer;
    const int E = Parts.Exponent;

    constexpr int Levels[] = {3, 6, MaxLimbs};
    TRounded Sin, Cos;
    int Quadrant = 0;
    for (const int n : Levels) {
        if (n < FirstLimbs)
            continue;
        const TApproximation A = Approximate(M, E, n);
        Quadrant = A.Quadrant;
        const bool Last = n == MaxLimbs;
        Sin = RoundCorrectly(A.Sin, n, Last);
        Cos = RoundCorrectly(A.Cos, n, Last);
        if (Sin.Decided && Cos.Decided)
            break;
    }
    // sin and cos of Quadrant x pi/2 + t from those of t; sin(-x) = -sin x, cos(-x) = cos x.
    const bool Swap = Quadrant & 1;
    const TRounded& S = Swap ? Cos : Sin;
    const TRounded& C = Swap ? Sin : Cos;
    const bool SinNegative = (Quadrant >= 2) != Negative;
    const bool CosNegative = Quadrant == 1 || Quadrant == 2;
    return {FromRounded(SinNegative, S), FromRounded(CosNegative, C)};
}

TSinCos SinCosEx(double Angle)
{
    // A transformation and its preview ask for one angle many times over; it costs microseconds.
    thread_local std::uint64_t LastAngle = DoubleBits(0.0);
    thread_local TSinCos Last = SinCosFromLimbs(0.0, 0);
    if (DoubleBits(Angle) != LastAngle) {
        Last = SinCosFromLimbs(Angle, 0);
        LastAngle = DoubleBits(Angle);
    }
    return Last;
}

} }  // namespace Affine::AFFINE_EXTENDED_NAMESPACE
