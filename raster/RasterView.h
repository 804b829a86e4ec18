// A view of a raster owned elsewhere, of any pixel type (8-bit grey for the picture and the preview,
// 32-bit for the views' pixels): row 0 is the top row whatever the storage order, so a bottom-up
// bitmap is described by a pointer to its top row and a negative stride.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Affine {

template <typename Pixel>
struct TRasterView {
    Pixel* Bits = nullptr;  // the first pixel of row 0
    int Width = 0;
    int Height = 0;
    std::ptrdiff_t Stride = 0;  // pixels (not bytes) from one row to the next

    Pixel* Row(int Y) const { return Bits + Y * Stride; }
};

using TGreyRaster = TRasterView<std::uint8_t>;
using TConstGreyRaster = TRasterView<const std::uint8_t>;
using TPixelRaster = TRasterView<std::uint32_t>;  // 32-bit pixels in the byte order their user holds

}  // namespace Affine
