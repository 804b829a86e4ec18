// The integer pieces that the extended format in integers and the sine and cosine share: a
// 128-bit word, rounding to nearest with ties to even, and a double taken apart.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace Affine {

// GCC and Clang have it on every 64-bit processor; 32-bit targets do not, so neither does the
// integer form of the extended arithmetic (see Extended.h).
using TUInt128 = unsigned __int128;

inline int LeadingZeros(TUInt128 V)
{
    const auto High = std::uint64_t(V >> 64);
    return High ? std::countl_zero(High) : 64 + std::countl_zero(std::uint64_t(V));
}

// Whether a value rounds up to the next unit when rounded to nearest, ties to even: Kept's lowest
// bit is the last unit kept, Rest the dropped bits left-aligned (its top bit is one half), and
// Sticky whether anything below Rest is set.
constexpr bool RoundsUp(std::uint64_t Kept, std::uint64_t Rest, bool Sticky = false)
{
    constexpr std::uint64_t Half = std::uint64_t(1) << 63;
    return Rest > Half || (Rest == Half && (Sticky || (Kept & 1)));
}

// Rounds a 64-bit significand (top bit set) with its dropped bits to nearest, ties to even; a carry
// out of the top gives 2^63 one exponent higher.
constexpr void RoundSignificand(std::uint64_t& Significand, std::int32_t& Exponent, std::uint64_t Rest,
                                bool Sticky = false)
{
    if (RoundsUp(Significand, Rest, Sticky) && ++Significand == 0) {
        Significand = std::uint64_t(1) << 63;
        ++Exponent;
    }
}

// A double's bits: std::bit_cast where the library has it (emscripten's older libc++ has not).
inline std::uint64_t DoubleBits(double V)
{
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<std::uint64_t>(V);
#else
    std::uint64_t Bits;
    std::memcpy(&Bits, &V, sizeof Bits);
    return Bits;
#endif
}

// A finite non-zero double as (-1)^Negative x Integer x 2^Exponent, Integer below 2^53 (its hidden
// bit included; a subnormal's is smaller).
struct TDoubleParts {
    bool Negative;
    std::int32_t Exponent;
    std::uint64_t Integer;
};

inline TDoubleParts SplitDouble(double V)
{
    const std::uint64_t Bits = DoubleBits(V);
    const auto Biased = std::int32_t(Bits >> 52 & 0x7FF);
    const std::uint64_t Fraction = Bits & ((std::uint64_t(1) << 52) - 1);
    if (Biased == 0)  // subnormal: no hidden bit, the smallest exponent
        return {bool(Bits >> 63), -1074, Fraction};
    return {bool(Bits >> 63), Biased - 1075, Fraction | std::uint64_t(1) << 52};
}

}  // namespace Affine
