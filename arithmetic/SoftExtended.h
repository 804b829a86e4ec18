// The x87's extended format in integers: a 64-bit significand, every operation rounded to nearest
// with ties to even, as the x87 does under control word 0x1332. For processors whose long double is
// another format; where long double is this format the two give the same bits (tested).
//
// The exponent is kept in a 32-bit integer, wider than the x87's 15 bits: the program's values lie
// far inside both ranges, so neither overflow nor extended subnormals are modelled. Conversion to a
// double rounds once to the double's precision, subnormal doubles included.
#pragma once

#include <cstdint>

#include "BitPrimitives.h"

namespace Affine {

class TSoftExtended {
public:
    constexpr TSoftExtended() = default;  // +0
    TSoftExtended(double V);  // exact
    // (-1)^Negative x Significand x 2^(Exponent - 63); Significand's top bit must be set.
    static TSoftExtended FromParts(bool Negative, std::int32_t Exponent, std::uint64_t Significand);

    double ToDouble() const;  // the store: rounded once to the nearest double, ties to even
    explicit operator double() const { return ToDouble(); }
    // Truncated toward zero; outside the 32-bit range or not a number, INT32_MIN (the x87's
    // integer-indefinite value).
    std::int32_t TruncToInt32() const;
    // Rounded to the nearest integer, ties to even; outside the 64-bit range or not a number,
    // INT64_MIN (the integer-indefinite value).
    std::int64_t RoundToInt64() const;

    friend TSoftExtended operator+(const TSoftExtended& A, const TSoftExtended& B);
    friend TSoftExtended operator-(const TSoftExtended& A, const TSoftExtended& B);
    friend TSoftExtended operator*(const TSoftExtended& A, const TSoftExtended& B);
    friend TSoftExtended operator/(const TSoftExtended& A, const TSoftExtended& B);
    TSoftExtended operator-() const;
    TSoftExtended& operator+=(const TSoftExtended& B) { return *this = *this + B; }
    TSoftExtended& operator-=(const TSoftExtended& B) { return *this = *this - B; }
    TSoftExtended& operator*=(const TSoftExtended& B) { return *this = *this * B; }
    TSoftExtended& operator/=(const TSoftExtended& B) { return *this = *this / B; }

    // The value is (-1)^Negative x Significand x 2^(Exponent - 63), Significand's top bit set, for
    // finite non-zero values.
    enum class TKind : std::uint8_t { Zero, Finite, Infinite, NaN };
    TKind Kind() const { return FKind; }
    bool Negative() const { return FNegative; }
    std::int32_t Exponent() const { return FExponent; }
    std::uint64_t Significand() const { return FSignificand; }

private:
    static TSoftExtended Special(TKind Kind, bool Negative);
    // Rounds Wide x 2^(Exponent - 127) (any 128-bit value, its bit 0 sticky) to 64 bits.
    static TSoftExtended Rounded(bool Negative, std::int32_t Exponent, TUInt128 Wide);
    // A + B, or A - B with Subtract.
    static TSoftExtended Add(const TSoftExtended& A, const TSoftExtended& B, bool Subtract);

    TKind FKind = TKind::Zero;
    bool FNegative = false;
    std::int32_t FExponent = 0;
    std::uint64_t FSignificand = 0;
};

}  // namespace Affine
