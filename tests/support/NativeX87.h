// The integer form of the extended arithmetic beside the x87 itself: its values as long doubles
// (exact where long double is the x87's format) and bit-for-bit comparison, NaNs alike.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "arithmetic/SoftExtended.h"

namespace Affine::Testing {

inline long double Native(const TSoftExtended& V)
{
    switch (V.Kind()) {
    case TSoftExtended::TKind::Zero:
        return V.Negative() ? -0.0L : 0.0L;
    case TSoftExtended::TKind::Infinite:
        return V.Negative() ? -std::numeric_limits<long double>::infinity() : std::numeric_limits<long double>::infinity();
    case TSoftExtended::TKind::NaN:
        return std::numeric_limits<long double>::quiet_NaN();
    case TSoftExtended::TKind::Finite:
        break;
    }
    const long double M = std::ldexp(static_cast<long double>(V.Significand()), V.Exponent() - 63);
    return V.Negative() ? -M : M;
}

inline bool SameBits(long double A, long double B)
{
    if (std::isnan(A) || std::isnan(B))
        return std::isnan(A) && std::isnan(B);
    return A == B && std::signbit(A) == std::signbit(B);
}

inline bool SameBits(double A, double B)
{
    return std::memcmp(&A, &B, sizeof A) == 0 || (std::isnan(A) && std::isnan(B));
}

// The x87's conversions to integers as the integer form models them: fisttp's truncation to 32 bits
// and frndint then fistp's rounding to 64 bits, ties to even, each INT_MIN outside its range.
inline std::int32_t X87Truncation(long double X)
{
    return X > -2147483649.0L && X < 2147483648.0L ? static_cast<std::int32_t>(X)
                                                   : std::numeric_limits<std::int32_t>::min();
}

inline std::int64_t X87Rounding(long double X)
{
    const long double R = std::nearbyint(X);
    return R >= -0x1p63L && R < 0x1p63L ? static_cast<std::int64_t>(R) : std::numeric_limits<std::int64_t>::min();
}

}  // namespace Affine::Testing
