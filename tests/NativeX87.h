// The integer form of the extended arithmetic beside the x87 itself: its values as long doubles
// (exact where long double is the x87's format) and bit-for-bit comparison, NaNs alike.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "geometry/SoftExtended.h"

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

}  // namespace Affine::Testing
