// The type every intermediate result is held in: the x87's extended format (a 64-bit significand,
// rounded to nearest with ties to even). Where long double is that format (x86-64, MinGW-w64) it is
// long double; elsewhere (arm64's long double is binary128) it is the same format in integers,
// TSoftExtended, which gives the same bits (docs/exactness.md, "The extended format in integers").
//
// Everything whose results depend on that choice lives in an inline namespace named after it,
// Affine::X87Extended or Affine::IntegerExtended, so that a program may link both forms (the tests
// and benchmarks do, on x86-64) and a mix-up is a link error rather than a silent clash. Defining
// AFFINE_INTEGER_EXTENDED takes the integer form on any processor: the CMake function
// affine_integer_variant builds a layer's own sources that way, and a program that calls that
// variant defines it for the sources that do. The namespace is opened in the classic nested form,
// `namespace Affine { inline namespace AFFINE_EXTENDED_NAMESPACE {`, which indexers such as ctags
// read (they read no C++20 `Affine::inline` form).
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "SoftExtended.h"

// Bit-for-bit results need every rounding where the code puts it.
#if defined(__FAST_MATH__)
#error "The arithmetic must not be built with -ffast-math: it changes results in their last bits."
#endif
// Doubles are rounded to doubles at every step, not held wider (as i386's x87 code would).
static_assert(FLT_EVAL_METHOD == 0, "doubles must be evaluated as doubles (x86: -mfpmath=sse)");

#if defined(AFFINE_INTEGER_EXTENDED) || LDBL_MANT_DIG != 64
#define AFFINE_EXTENDED_NAMESPACE IntegerExtended
#else
#define AFFINE_EXTENDED_NAMESPACE X87Extended
#endif

namespace Affine { inline namespace AFFINE_EXTENDED_NAMESPACE {

#if defined(AFFINE_INTEGER_EXTENDED)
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

} }  // namespace Affine::AFFINE_EXTENDED_NAMESPACE
