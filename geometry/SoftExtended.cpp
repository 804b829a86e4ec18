#include "SoftExtended.h"

#include <bit>
#include <cmath>
#include <limits>

namespace Affine {

namespace {

using TWide = unsigned __int128;

int LeadingZeros(TWide V)
{
    const auto High = std::uint64_t(V >> 64);
    return High ? std::countl_zero(High) : 64 + std::countl_zero(std::uint64_t(V));
}

}  // namespace

TSoftExtended TSoftExtended::Special(TKind Kind, bool Negative)
{
    TSoftExtended R;
    R.FKind = Kind;
    R.FNegative = Negative;
    return R;
}

TSoftExtended TSoftExtended::Rounded(bool Negative, std::int32_t Exponent, TWide Wide)
{
    if (Wide == 0)
        return Special(TKind::Zero, Negative);
    const int Shift = LeadingZeros(Wide);  // bit 0 stays below the rounding point: it only sticks
    Wide <<= Shift;
    Exponent -= Shift;
    auto High = std::uint64_t(Wide >> 64);
    const auto Low = std::uint64_t(Wide);
    constexpr std::uint64_t Half = std::uint64_t(1) << 63;
    if (Low > Half || (Low == Half && (High & 1))) {
        if (++High == 0) {  // carried out of the significand: 1.000... x 2 more
            High = Half;
            ++Exponent;
        }
    }
    return FromParts(Negative, Exponent, High);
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
    if (V == 0)
        return;
    const auto Bits = std::bit_cast<std::uint64_t>(V);
    const auto Biased = std::int32_t(Bits >> 52 & 0x7FF);
    std::uint64_t Fraction = Bits & ((std::uint64_t(1) << 52) - 1);
    std::int32_t Exponent = Biased - 1023;
    if (Biased == 0) {  // subnormal: no hidden bit, the smallest exponent
        Exponent = -1022;
    } else {
        Fraction |= std::uint64_t(1) << 52;
    }
    const int Shift = std::countl_zero(Fraction);  // 11 for a normal double
    FKind = TKind::Finite;
    FSignificand = Fraction << Shift;
    FExponent = Exponent - (Shift - 11);
}

TSoftExtended TSoftExtended::FromInteger(std::int64_t V)
{
    const bool Negative = V < 0;
    const std::uint64_t Magnitude = Negative ? 0 - std::uint64_t(V) : std::uint64_t(V);
    return Rounded(Negative, 127, TWide(Magnitude));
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
    if (FExponent < -1022)
        Kept = 53 - (-1022 - FExponent);
    double Magnitude = 0;
    if (Kept > 0) {
        const int Dropped = 64 - Kept;
        std::uint64_t Top = FSignificand >> Dropped;
        const std::uint64_t Rest = FSignificand & ((std::uint64_t(1) << Dropped) - 1);
        const std::uint64_t Half = std::uint64_t(1) << (Dropped - 1);
        if (Rest > Half || (Rest == Half && (Top & 1)))
            ++Top;  // may reach 2^Kept: still exact in a double
        Magnitude = std::ldexp(double(Top), FExponent - (Kept - 1));
    } else if (Kept == 0) {
        // Below half the smallest subnormal's spacing everything rounds to 0 or to that subnormal.
        const bool Above = FSignificand > (std::uint64_t(1) << 63);
        Magnitude = Above ? std::ldexp(1.0, -1074) : 0.0;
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
    std::uint64_t Magnitude = Dropped == 64 ? 0 : FSignificand >> Dropped;
    const std::uint64_t Rest = FSignificand << (64 - Dropped);
    constexpr std::uint64_t Half = std::uint64_t(1) << 63;
    if (Rest > Half || (Rest == Half && (Magnitude & 1)))
        ++Magnitude;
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
    const TWide BigWide = TWide(Big.FSignificand) << 63;
    TWide SmallWide = TWide(Small.FSignificand) << 63;
    const std::int64_t Distance = std::int64_t(Big.FExponent) - Small.FExponent;
    if (Distance >= 127) {
        SmallWide = 1;  // far below the rounding point: only whether it is there counts
    } else if (Distance > 0) {
        const TWide Lost = SmallWide & ((TWide(1) << Distance) - 1);
        SmallWide = SmallWide >> Distance | TWide(Lost != 0);
    }
    const TWide Sum = BigNegative == SmallNegative ? BigWide + SmallWide : BigWide - SmallWide;
    if (Sum == 0)  // an exact cancellation is +0 when rounding to nearest
        return TSoftExtended::Special(TKind::Zero, false);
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
    return TSoftExtended::Rounded(Negative, A.FExponent + B.FExponent + 1, TWide(A.FSignificand) * B.FSignificand);
}

TSoftExtended operator/(const TSoftExtended& A, const TSoftExtended& B)
{
    using TKind = TSoftExtended::TKind;
    const bool Negative = A.FNegative != B.FNegative;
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
    const TWide Dividend = TWide(A.FSignificand) << 64;
    const TWide Quotient = Dividend / B.FSignificand, Remainder = Dividend % B.FSignificand;
    const TWide Next = Remainder << 2;  // two more quotient bits
    const TWide Quotient2 = Quotient << 2 | Next / B.FSignificand;
    const bool Inexact = Next % B.FSignificand != 0;
    return TSoftExtended::Rounded(Negative, A.FExponent - B.FExponent + 1, Quotient2 << 60 | TWide(Inexact));
}

}  // namespace Affine
