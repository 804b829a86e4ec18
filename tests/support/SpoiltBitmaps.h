// The program's picture spoilt in the ways a BMP reader must refuse: cut short, another depth,
// compressed, fields that point past the end or wrap around. The decoder's tests expect each to be
// refused; the BMP fuzzer starts from them.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Affine::Testing {

inline std::vector<std::uint8_t> ReadBytes(const std::string& Path)
{
    std::ifstream In(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), {}};
}

// A little-endian 32-bit field of the file.
inline void Put32(std::vector<std::uint8_t>& F, std::size_t At, std::uint32_t V)
{
    for (int I = 0; I < 4; ++I)
        F[At + I] = std::uint8_t(V >> 8 * I);
}

struct TSpoiltBitmap {
    const char* Name;
    void (*Spoil)(std::vector<std::uint8_t>&);
};

inline constexpr std::array<TSpoiltBitmap, 10> SpoiltBitmaps = {{
    {"CutShort", [](auto& F) { F.resize(F.size() - 1); }},
    {"HeaderOnly", [](auto& F) { F.resize(40); }},
    {"NotABitmap", [](auto& F) { F[0] = 'P'; }},
    {"TwentyFourBits", [](auto& F) { F[28] = 24; }},
    {"Compressed", [](auto& F) { Put32(F, 30, 1); }},
    {"PixelsBeyondTheEnd", [](auto& F) { Put32(F, 10, std::uint32_t(F.size() - 100)); }},
    {"HugeWidth", [](auto& F) { Put32(F, 18, 0x7FFFFFFF); }},
    {"MostNegativeHeight", [](auto& F) { Put32(F, 22, 0x80000000u); }},
    {"ColoursOverThePixels", [](auto& F) { Put32(F, 10, 54 + 100); }},
    // A header size that wraps a 32-bit size_t (the browser's) round to just before the header.
    {"HeaderSizeWrapsAround", [](auto& F) { Put32(F, 14, 0xFFFFFFF2u); }},
}};

}  // namespace Affine::Testing
