#include "BmpFile.h"

#include <cstring>

namespace Affine {

namespace {

std::uint32_t Little(std::span<const std::uint8_t> F, std::size_t At, int Size)
{
    std::uint32_t V = 0;
    for (int I = Size - 1; I >= 0; --I)
        V = V << 8 | F[At + I];
    return V;
}

// Where the fields stand: the 14-byte file header, then the information header, whose first field
// is its own size; the colour table follows that header.
constexpr std::size_t FileHeaderSize = 14, PixelOffsetAt = 10, InfoSizeAt = 14, WidthAt = 18,
                      HeightAt = 22, BitCountAt = 28, CompressionAt = 30, ColoursUsedAt = 46,
                      InfoFieldsEnd = 54;

}  // namespace

bool DecodeBmp(std::span<const std::uint8_t> F, TBitmap8& Picture)
{
    if (F.size() < InfoFieldsEnd || F[0] != 'B' || F[1] != 'M' || Little(F, BitCountAt, 2) != 8 ||
        Little(F, CompressionAt, 4) != 0)
        return false;
    const std::size_t Offset = Little(F, PixelOffsetAt, 4);
    // In 64 bits: a header size near 4 GiB must not wrap round a 32-bit size_t (WebAssembly's).
    const std::uint64_t HeaderEnd = FileHeaderSize + std::uint64_t(Little(F, InfoSizeAt, 4));
    const std::int32_t RawWidth = std::int32_t(Little(F, WidthAt, 4));
    const std::int32_t RawHeight = std::int32_t(Little(F, HeightAt, 4));
    const bool BottomUp = RawHeight > 0;
    const std::int64_t Height = BottomUp ? std::int64_t(RawHeight) : -std::int64_t(RawHeight);
    std::size_t Used = Little(F, ColoursUsedAt, 4);
    if (Used == 0 || Used > 256)
        Used = 256;
    if (RawWidth <= 0 || Height <= 0 || RawWidth > 1 << 15 || Height > 1 << 15 || HeaderEnd > Offset ||
        HeaderEnd + 4 * Used > Offset)
        return false;
    const std::size_t Width = std::size_t(RawWidth);
    const std::size_t Stride = (Width + 3) / 4 * 4;
    if (Offset > F.size() || Stride * std::size_t(Height) > F.size() - Offset)
        return false;
    Picture.Width = int(Width);
    Picture.Height = int(Height);
    Picture.Colours.resize(Used);
    for (std::size_t I = 0; I < Used; ++I)  // stored blue, green, red, unused
        Picture.Colours[I] = 0xFF000000u | Little(F, std::size_t(HeaderEnd) + 4 * I, 3);
    Picture.Pixels.resize(Width * std::size_t(Height));
    for (std::size_t Y = 0; Y < std::size_t(Height); ++Y) {
        const std::size_t Row = Offset + Stride * (BottomUp ? std::size_t(Height) - 1 - Y : Y);
        std::memcpy(&Picture.Pixels[Y * Width], &F[Row], Width);
    }
    return true;
}

}  // namespace Affine
