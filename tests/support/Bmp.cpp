#include "Bmp.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace Affine::Testing {

namespace {

std::uint32_t Little(const std::vector<std::uint8_t>& F, std::size_t At, int Size)
{
    std::uint32_t V = 0;
    for (int I = Size - 1; I >= 0; --I)
        V = V << 8 | F.at(At + I);
    return V;
}

}  // namespace

bool ReadBmp(const char* Path, TTestRaster& Picture)
{
    std::ifstream In(Path, std::ios::binary);
    const std::vector<std::uint8_t> F{std::istreambuf_iterator<char>(In), {}};
    if (F.size() < 54 || F[0] != 'B' || F[1] != 'M' || Little(F, 28, 2) != 8 || Little(F, 30, 4) != 0)
        return false;
    const std::size_t Offset = Little(F, 10, 4);
    const int Width = int(Little(F, 18, 4));
    const std::int32_t RawHeight = std::int32_t(Little(F, 22, 4));
    const bool BottomUp = RawHeight > 0;
    const int Height = BottomUp ? RawHeight : -RawHeight;
    const std::size_t Stride = (std::size_t(Width) + 3) / 4 * 4;
    if (Width <= 0 || Height <= 0 || Offset + Stride * Height > F.size())
        return false;
    Picture = TTestRaster(Width, Height);
    for (int Y = 0; Y < Height; ++Y) {
        const std::size_t Row = Offset + Stride * std::size_t(BottomUp ? Height - 1 - Y : Y);
        std::memcpy(&Picture.At(0, Y), &F[Row], std::size_t(Width));
    }
    return true;
}

}  // namespace Affine::Testing
