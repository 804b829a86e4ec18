/*
 * Computes with signed 64-bit significands and separate exponents, using only integer operations.
 * A double comes in through the constructor, which shifts its significand until the top bit is
 * set; the arithmetic relies on that bit in every finite value. Addition, subtraction,
 * multiplication and division first settle NaNs, infinities and zeros, then form a 128-bit
 * intermediate and pass it to one shared routine that normalizes and rounds it. The conversions
 * out round or truncate straight from the significand.
 */
#include "SoftExtended.h"

#include <bit>
#include <cmath>
#include <limits>

#include "BitPrimitives.h"

namespace Affine {

// For zeros, infinities and NaNs: exponent and significand keep their zero defaults and carry no
// meaning, so the kind has to be tested before either is used.
TSoftExtended TSoftExtended::Special(TKind Kind, bool Negative)
{
    TSoftExtended R;
    R.FKind = Kind;
    R.FNegative = Negative;
    return R;
}

// Normalizes first, so that the upper 64 bits are the significand and the lower 64 the dropped
// bits. For 1 x 1 the product is 2^126 with Exponent 1: the shift by 1 gives 2^127, exponent 0 and
// significand 2^63, which is 1 again.
TSoftExtended TSoftExtended::Rounded(bool Negative, std::int32_t Exponent, TUInt128 Wide)
{
    if (Wide == 0)
        return Special(TKind::Zero, Negative);
    const int Shift = LeadingZeros(Wide);  // bit 0 stays below the rounding point: it only sticks
    Wide <<= Shift;
    Exponent -= Shift;
    auto Significand = std::uint64_t(Wide >> 64);
    RoundSignificand(Significand, Exponent, std::uint64_t(Wide));
    return FromParts(Negative, Exponent, Significand);
}

TSoftExtended::TSoftExtended(double V)
{
    if (std::isnan(V)) {
        *this = Special(TKind::NaN, std::signbit(V));
        return;
    }
    FNegative = std::signbit(V);
    if (std::isinf(V)) {
        FKind = TKind::Infinite;
        return;
    }
    // The kind is already Zero and the sign is stored above, so -0.0 survives. Going on would
    // shift a zero significand by 64, which is undefined.
    if (V == 0)
        return;
    const TDoubleParts Parts = SplitDouble(V);
    const int Shift = std::countl_zero(Parts.Integer);  // 11 for a normal double
    FKind = TKind::Finite;
    FSignificand = Parts.Integer << Shift;
    // For 1.0 the parts are 2^52 and -52, so the shift is 11 and the exponent -52 - 11 + 63 = 0.
    FExponent = Parts.Exponent - Shift + 63;
}

TSoftExtended TSoftExtended::FromParts(bool Negative, std::int32_t Exponent, std::uint64_t Significand)
{
    TSoftExtended R;
    R.FKind = TKind::Finite;
    R.FNegative = Negative;
    R.FExponent = Exponent;
    R.FSignificand = Significand;
    return R;
}

double TSoftExtended::ToDouble() const
{
    switch (FKind) {
    case TKind::Zero:
        return FNegative ? -0.0 : 0.0;
    case TKind::Infinite:
        return FNegative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    case TKind::NaN:
        return std::numeric_limits<double>::quiet_NaN();
    case TKind::Finite:
        break;
    }
    // The double keeps 53 bits, fewer below its normal range; the rest rounds away at once.
    int Kept = 53;
    // Each step below -1022 costs one bit: 52 are kept at -1023, 1 at -1074 and none at -1075.
    // Below that the value is under half the smallest subnormal and stays 0.
    if (FExponent < -1022)
        Kept = 53 - (-1022 - FExponent);
    double Magnitude = 0;
    if (Kept > 0) {
        const int Dropped = 64 - Kept;
        std::uint64_t Top = FSignificand >> Dropped;
        if (RoundsUp(Top, FSignificand << (64 - Dropped)))
            ++Top;  // may reach 2^Kept: still exact in a double
        // Top already fits the precision available at this exponent, so ldexp has nothing left to
        // round in the subnormal range; handing it more bits would round twice.
        Magnitude = std::ldexp(double(Top), FExponent - (Kept - 1));
    } else if (Kept == 0) {
        // Within one spacing of the smallest subnormal: 0 or that subnormal, a tie going to 0.
        Magnitude = RoundsUp(0, FSignificand) ? std::ldexp(1.0, -1074) : 0.0;
    }
    return FNegative ? -Magnitude : Magnitude;
}

std::int32_t TSoftExtended::TruncToInt32() const
{
    constexpr std::int32_t Indefinite = std::numeric_limits<std::int32_t>::min();
    if (FKind == TKind::Zero)
        return 0;
    if (FKind != TKind::Finite)
        return Indefinite;
    if (FExponent < 0)
        return 0;
    if (FExponent > 31)
        return Indefinite;
    const std::uint64_t Magnitude = FSignificand >> (63 - FExponent);
    // The negative side reaches one further: -2147483648.5 truncates to magnitude 2^31, which is
    // valid, while the same positive value is out of range.
    if (FNegative)
        return Magnitude <= std::uint64_t(1) << 31 ? std::int32_t(0 - Magnitude) : Indefinite;
    return Magnitude < std::uint64_t(1) << 31 ? std::int32_t(Magnitude) : Indefinite;
}

std::int64_t TSoftExtended::RoundToInt64() const
{
    constexpr std::int64_t Indefinite = std::numeric_limits<std::int64_t>::min();
    if (FKind == TKind::Zero)
        return 0;
    if (FKind != TKind::Finite || FExponent > 62)
        return Indefinite;
    if (FExponent < -1)
        return 0;  // below one half
    const int Dropped = 63 - FExponent;  // 1 to 64 bits below the point
    // A shift by 64 is undefined, so values in [0.5, 1) take 0 here and their whole significand
    // becomes the dropped part: 0.5 ties to 0, 0.75 gives 1. Likewise 2.5 gives 2 and 3.5 gives 4.
    std::uint64_t Magnitude = Dropped == 64 ? 0 : FSignificand >> Dropped;
    if (RoundsUp(Magnitude, FSignificand << (64 - Dropped)))
        ++Magnitude;
    // Rounding up can reach 2^63. For a negative value that result is INT64_MIN, the same number
    // as Indefinite, so the sign needs no separate case.
    if (Magnitude > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
        return Indefinite;
    return FNegative ? -std::int64_t(Magnitude) : std::int64_t(Magnitude);
}

TSoftExtended TSoftExtended::operator-() const
{
    TSoftExtended R = *this;
    R.FNegative = !R.FNegative;
    return R;
}

TSoftExtended TSoftExtended::Add(const TSoftExtended& A, const TSoftExtended& B, bool Subtract)
{
    // Subtraction is addition with B's sign flipped; from here on NegativeB must be used instead
    // of B.FNegative.
    const bool NegativeB = B.FNegative != Subtract;
    if (A.FKind == TKind::NaN || B.FKind == TKind::NaN)
        return TSoftExtended::Special(TKind::NaN, false);
    if (A.FKind == TKind::Infinite || B.FKind == TKind::Infinite) {
        if (A.FKind == TKind::Infinite && B.FKind == TKind::Infinite && A.FNegative != NegativeB)
            return TSoftExtended::Special(TKind::NaN, true);  // inf - inf: the default NaN
        return A.FKind == TKind::Infinite ? A : TSoftExtended::Special(TKind::Infinite, NegativeB);
    }
    if (B.FKind == TKind::Zero) {
        if (A.FKind == TKind::Zero)  // -0 only when both are -0
            return TSoftExtended::Special(TKind::Zero, A.FNegative && NegativeB);
        return A;
    }
    if (A.FKind == TKind::Zero) {
        TSoftExtended R = B;
        R.FNegative = NegativeB;
        return R;
    }
    // The larger magnitude first; both significands one bit below the top, so a carry fits.
    const bool Swap = B.FExponent > A.FExponent ||
                      (B.FExponent == A.FExponent && B.FSignificand > A.FSignificand);
    const TSoftExtended& Big = Swap ? B : A;
    const TSoftExtended& Small = Swap ? A : B;
    const bool BigNegative = Swap ? NegativeB : A.FNegative;
    const bool SmallNegative = Swap ? A.FNegative : NegativeB;
    const TUInt128 BigWide = TUInt128(Big.FSignificand) << 63;
    TUInt128 SmallWide = TUInt128(Small.FSignificand) << 63;
    const std::int64_t Distance = std::int64_t(Big.FExponent) - Small.FExponent;
    if (Distance >= 127) {
        SmallWide = 1;  // far below the rounding point: only whether it is there counts
    } else if (Distance > 0) {
        // The low 63 bits of SmallWide start as zeros, so bits are lost only from a distance of 64
        // on. Folding them into bit 0 keeps a near-tie from looking like an exact tie.
        const TUInt128 Lost = SmallWide & ((TUInt128(1) << Distance) - 1);
        SmallWide = SmallWide >> Distance | TUInt128(Lost != 0);
    }
    // Big has the larger magnitude, so the unsigned difference cannot wrap and the result takes
    // Big's sign.
    const TUInt128 Sum = BigNegative == SmallNegative ? BigWide + SmallWide : BigWide - SmallWide;
    if (Sum == 0)  // an exact cancellation is +0 when rounding to nearest
        return TSoftExtended::Special(TKind::Zero, false);
    // The + 1 makes up for the spare top bit. For 1 + 2^-64 the sum is 2^126 + 2^62; normalized,
    // its lower half is exactly one half, and the tie goes to the even significand, giving 1.
    return TSoftExtended::Rounded(BigNegative, Big.FExponent + 1, Sum);
}

TSoftExtended operator+(const TSoftExtended& A, const TSoftExtended& B) { return TSoftExtended::Add(A, B, false); }

TSoftExtended operator-(const TSoftExtended& A, const TSoftExtended& B) { return TSoftExtended::Add(A, B, true); }

TSoftExtended operator*(const TSoftExtended& A, const TSoftExtended& B)
{
    using TKind = TSoftExtended::TKind;
    const bool Negative = A.FNegative != B.FNegative;
    if (A.FKind == TKind::NaN || B.FKind == TKind::NaN)
        return TSoftExtended::Special(TKind::NaN, false);
    if (A.FKind == TKind::Infinite || B.FKind == TKind::Infinite) {
        if (A.FKind == TKind::Zero || B.FKind == TKind::Zero)
            return TSoftExtended::Special(TKind::NaN, true);
        return TSoftExtended::Special(TKind::Infinite, Negative);
    }
    if (A.FKind == TKind::Zero || B.FKind == TKind::Zero)
        return TSoftExtended::Special(TKind::Zero, Negative);
    // The exact 128-bit product of two significands in [2^63, 2^64) lies in [2^126, 2^128).
    return TSoftExtended::Rounded(Negative, A.FExponent + B.FExponent + 1, MultiplyWide(A.FSignificand, B.FSignificand));
}

TSoftExtended operator/(const TSoftExtended& A, const TSoftExtended& B)
{
    using TKind = TSoftExtended::TKind;
    const bool Negative = A.FNegative != B.FNegative;
    // An invalid operation gives a negative NaN, a NaN operand a positive one.
    if (A.FKind == TKind::NaN || B.FKind == TKind::NaN ||
        (A.FKind == TKind::Infinite && B.FKind == TKind::Infinite) ||
        (A.FKind == TKind::Zero && B.FKind == TKind::Zero))
        return TSoftExtended::Special(TKind::NaN, A.FKind != TKind::NaN && B.FKind != TKind::NaN);
    if (A.FKind == TKind::Infinite || B.FKind == TKind::Zero)
        return TSoftExtended::Special(TKind::Infinite, Negative);
    if (A.FKind == TKind::Zero || B.FKind == TKind::Infinite)
        return TSoftExtended::Special(TKind::Zero, Negative);
    // 2^66 x A / B lies in (2^65, 2^67): 66 or 67 quotient bits, two or three of them below the
    // rounding point, then the remainder as a sticky bit.
    const TUInt128 Dividend = TUInt128(A.FSignificand) << 64;
    // The dividend already fills all 128 bits, so the last two quotient bits need a second step.
    // Remainder is below the divisor, so Next / B.FSignificand is at most 3 and fits the two bits
    // freed.
    const TUInt128 Quotient = Dividend / B.FSignificand, Remainder = Dividend % B.FSignificand;
    const TUInt128 Next = Remainder << 2;  // two more quotient bits
    const TUInt128 Quotient2 = Quotient << 2 | Next / B.FSignificand;
    const bool Inexact = Next % B.FSignificand != 0;
    // The shift by 60 scales the quotient to 2^126 x A / B and leaves bit 0 free for the sticky
    // bit. For 1 / 3 the significands' ratio is 2/3 and Exponent 0; normalizing shifts by 2,
    // giving exponent -2.
    return TSoftExtended::Rounded(Negative, A.FExponent - B.FExponent + 1, Quotient2 << 60 | TUInt128(Inexact));
}

}  // namespace Affine
