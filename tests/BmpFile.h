// Reads an uncompressed 8-bit BMP file byte by byte, without any toolkit, to serve as an oracle.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "window/GreyRaster.h"

namespace Affine {

// Row Y starts at Y * Width with no padding between rows, so View can pass Width as the stride.
// The view points into Pixels and must not outlive this object.
struct TBmpFile {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels;  // top row first

    std::uint8_t Pixel(int X, int Y) const { return Pixels[std::size_t(Y) * Width + X]; }
    TConstGreyRaster View() const { return {Pixels.data(), Width, Height, Width}; }
};

inline TBmpFile ReadBmpFile(const std::string& Path)
{
    std::ifstream In(Path, std::ios::binary);
    const std::vector<std::uint8_t> B{std::istreambuf_iterator<char>(In), {}};
    // Checking the last of the four bytes with at() makes a file that ends early throw
    // std::out_of_range instead of being read past its end.
    const auto U32 = [&](std::size_t At) { std::uint32_t V; std::memcpy(&V, &B.at(At + 3) - 3, 4); return V; };
    if (B.size() < 54 || B[0] != 'B' || B[1] != 'M')
        throw std::runtime_error("not a BMP file: " + Path);
    TBmpFile File;
    File.Width = int(U32(18));
    File.Height = int(U32(22));
    const std::size_t Offset = U32(10);
    // Stored rows are padded to a multiple of four bytes: a width of 361 gives 364.
    const std::size_t Stride = (std::size_t(File.Width) + 3) / 4 * 4;
    File.Pixels.resize(std::size_t(File.Width) * File.Height);
    for (int Y = 0; Y < File.Height; ++Y) {
        const std::size_t Stored = Offset + std::size_t(File.Height - 1 - Y) * Stride;  // bottom-up
        std::memcpy(&File.Pixels[std::size_t(Y) * File.Width], &B.at(Stored + File.Width - 1) - (File.Width - 1), File.Width);
    }
    return File;
}

}  // namespace Affine
