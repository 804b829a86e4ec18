// 8-bit pixels through a colour table into 32-bit ones, without a GUI toolkit. A grey ramp, rising
// or inverted, is an arithmetic progression: its pixels expand by a multiply-add that the compiler
// vectorises, where a lookup per pixel does not.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace Affine {

struct TColourTable {
    // In the byte order of the pixels they expand into (0xAARRGGBB for Qt's RGB32, 0xAABBGGRR for
    // the page's canvases), alpha, the top byte in both, opaque; entries the table lacks are black.
    std::uint32_t Entries[256];
    bool Linear;                 // Entries[i] == Entries[0] + i * Step for every i, modulo 2^32
    std::uint32_t Step;
};

TColourTable MakeColourTable(std::span<const std::uint32_t> Colours);

// The preview's colours: entry i the grey 255 - i (entry 0 white), opaque, 0xAARRGGBB; the preview
// stores 255 - v.
std::array<std::uint32_t, 256> InvertedGreyRamp();

// Out[x] = Table.Entries[In[x]] for x in [0, Width).
void ExpandRow(const TColourTable& Table, const std::uint8_t* In, std::uint32_t* Out, int Width);

}  // namespace Affine
