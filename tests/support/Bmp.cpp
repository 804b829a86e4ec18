/*
 * Loads a BMP file into a test raster by reading all its bytes, decoding them in memory and
 * copying the pixels row by row.
 */
#include "Bmp.h"

#include "raster/BmpFile.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace Affine::Testing {

bool ReadBmp(const char* Path, TTestRaster& Picture)
{
    // A file that cannot be opened yields no bytes, so DecodeBmp decides on failure, and Picture
    // is then left unchanged.
    std::ifstream In(Path, std::ios::binary);
    const std::vector<std::uint8_t> File{std::istreambuf_iterator<char>(In), {}};
    TBitmap8 Read;
    if (!DecodeBmp(File, Read))
        return false;
    Picture = TTestRaster(Read.Width, Read.Height);
    for (int Y = 0; Y < Read.Height; ++Y)
        std::memcpy(&Picture.At(0, Y), &Read.Pixels[std::size_t(Y) * Read.Width], std::size_t(Read.Width));
    return true;
}

}  // namespace Affine::Testing
