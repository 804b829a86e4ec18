// Fuzzes the BMP decoder with arbitrary files: it must read nothing outside the file (the sanitizers
// watch the exact buffer), and a file it accepts must give a picture whose parts agree with its size.
#include <cstdint>
#include <span>

#include "raster/BmpFile.h"

using namespace Affine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    TBitmap8 Picture;
    if (!DecodeBmp(std::span(Data, Size), Picture))
        return 0;
    const bool Whole = Picture.Width > 0 && Picture.Height > 0 && !Picture.Colours.empty() &&
                       Picture.Colours.size() <= 256 &&
                       Picture.Pixels.size() == std::size_t(Picture.Width) * std::size_t(Picture.Height);
    if (!Whole)
        __builtin_trap();  // a picture that does not hold together
    for (const std::uint32_t Colour : Picture.Colours)
        if (Colour >> 24 != 0xFF)
            __builtin_trap();  // every colour opaque
    return 0;
}
