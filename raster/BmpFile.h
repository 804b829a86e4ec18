// An uncompressed 8-bit BMP file read from its bytes, without a toolkit: the picture the views show,
// wherever no toolkit loads it (the page, the tests).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "RasterView.h"

namespace Affine {

struct TBitmap8 {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Colours;  // the colour table, 0xAARRGGBB, alpha opaque
    std::vector<std::uint8_t> Pixels;    // Width bytes a row, the top row first

    TConstGreyRaster View() const { return {Pixels.data(), Width, Height, Width}; }
};

// False where File is not such a picture (another depth, compressed, cut short).
bool DecodeBmp(std::span<const std::uint8_t> File, TBitmap8& Picture);

}  // namespace Affine
