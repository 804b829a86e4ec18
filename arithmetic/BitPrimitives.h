// The integer pieces that the extended format in integers, the sine and cosine and the preview's
// fast path share: a 128-bit word, rounding to nearest with ties to even, a value's bits, and a
// double taken apart.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace Affine {

// GCC and Clang have it on every 64-bit processor; 32-bit targets do not, so neither does the
// integer form of the extended arithmetic (see Extended.h).
using TUInt128 = unsigned __int128;

// The whole product of two 64-bit numbers. WebAssembly has no 64 x 64 -> 128 multiply, and its
// compiler calls a routine for a full 128-bit one; four 32-bit products are a third of its time.
inline TUInt128 MultiplyWide(std::uint64_t A, std::uint64_t B)
{
#if defined(__wasm__)
    const std::uint64_t ALow = A & 0xFFFFFFFFu, AHigh = A >> 32, BLow = B & 0xFFFFFFFFu, BHigh = B >> 32;
    const std::uint64_t Low = ALow * BLow, Cross1 = AHigh * BLow, Cross2 = ALow * BHigh, High = AHigh * BHigh;
    // Each sum below stays under 2^64: (2^32 - 1)^2 + 2 (2^32 - 1) < 2^64.
    const std::uint64_t Middle = (Low >> 32) + (Cross1 & 0xFFFFFFFFu) + (Cross2 & 0xFFFFFFFFu);
    const std::uint64_t Top = High + (Cross1 >> 32) + (Cross2 >> 32) + (Middle >> 32);
    return TUInt128(Top) << 64 | (Middle << 32 | (Low & 0xFFFFFFFFu));
#else
    return TUInt128(A) * B;
#endif
}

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

// V's bits as a To of the same size: std::bit_cast where the library has it (emscripten's older
// libc++ has not).
template <typename To, typename From>
inline To BitCast(const From& V)
{
    static_assert(sizeof(To) == sizeof(From));
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(V);
#else
    To Bits;
    std::memcpy(&Bits, &V, sizeof Bits);
    return Bits;
#endif
}

// A double's bits.
inline std::uint64_t DoubleBits(double V)
{
    return BitCast<std::uint64_t>(V);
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
