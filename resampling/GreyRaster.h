// A view of an 8-bit raster owned elsewhere: row 0 is the top row whatever the storage order,
// so a bottom-up bitmap is described by a pointer to its top row and a negative stride.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Affine {

template <typename Byte>
struct TRasterView {
    Byte* Bits = nullptr;  // the first byte of row 0
    int Width = 0;
    int Height = 0;
    std::ptrdiff_t Stride = 0;  // elements from one row to the next (bytes, for 8-bit rasters)

    Byte* Row(int Y) const { return Bits + Y * Stride; }
};

using TGreyRaster = TRasterView<std::uint8_t>;
using TConstGreyRaster = TRasterView<const std::uint8_t>;

}  // namespace Affine
