// The type every intermediate result is held in: the x87's extended format (a 64-bit significand,
// rounded to nearest with ties to even). Where long double is that format (x86-64, i386, MinGW-w64)
// it is long double; elsewhere (arm64's long double is binary128) it is the same format in integers,
// TSoftExtended, which gives the same bits (docs/exactness.md, "The extended format in integers").
// Defining AFFINE_PORTABLE_EXTENDED takes the integer form everywhere, to test and measure it on x86.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "SoftExtended.h"

namespace Affine {

#if defined(AFFINE_PORTABLE_EXTENDED)
inline constexpr bool NativeExtended = false;
#else
inline constexpr bool NativeExtended = std::numeric_limits<long double>::digits == 64;
#endif

using TExtended = std::conditional_t<NativeExtended, long double, TSoftExtended>;

// (-1)^Negative x Significand x 2^(Exponent - 63), Significand's top bit set: exact in either form.
template <typename T = TExtended>
T ExtendedFromParts(bool Negative, std::int32_t Exponent, std::uint64_t Significand)
{
    if constexpr (std::is_same_v<T, long double>) {
        const long double Magnitude = std::ldexp(static_cast<long double>(Significand), Exponent - 63);
        return Negative ? -Magnitude : Magnitude;
    } else {
        return TSoftExtended::FromParts(Negative, Exponent, Significand);
    }
}

}  // namespace Affine
