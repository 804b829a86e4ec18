// An owned 8-bit raster for the tests, the fuzzers and the digest grid: row 0 on top, stored top-down
// or bottom-up, its rows Padding bytes apart beyond the width, with a band of Guard bytes round it.
// With no guard the buffer ends at the last pixel, so that the sanitizers see any access beyond;
// with one, a stray write shows in GuardIntact().
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "raster/RasterView.h"

namespace Affine::Testing {

struct TRasterLayout {
    int Padding = 0;  // bytes after each row's pixels
    bool BottomUp = false;
    int Guard = 0;    // columns left and right, rows above and below
    std::uint8_t GuardValue = 0xA5;  // in the guard band and the padding
};

class TTestRaster {
public:
    TTestRaster() = default;
    TTestRaster(int Width, int Height, std::uint8_t Fill = 0, TRasterLayout Layout = {})
        : FWidth(Width), FHeight(Height), FLayout(Layout), FStride(Width + Layout.Padding + 2 * Layout.Guard)
    {
        const int Rows = Height + 2 * Layout.Guard;
        FBytes.assign(Rows > 0 && Width > 0 ? std::size_t(FStride) * (Rows - 1) + Width + 2 * Layout.Guard : 0,
                      Layout.GuardValue);
        for (int Y = 0; Y < Height; ++Y)
            for (int X = 0; X < Width; ++X)
                At(X, Y) = Fill;
    }

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    std::uint8_t& At(int X, int Y) { return FBytes[Offset(X, Y)]; }
    std::uint8_t At(int X, int Y) const { return FBytes[Offset(X, Y)]; }

    TGreyRaster View() { return {Top(), FWidth, FHeight, RowStep()}; }
    TConstGreyRaster View() const { return {FBytes.data() + TopOffset(), FWidth, FHeight, RowStep()}; }
    TConstGreyRaster ConstView() const { return View(); }

    // Every byte of the buffer, pixels, padding and guard alike.
    std::vector<std::uint8_t>& Buffer() { return FBytes; }
    const std::vector<std::uint8_t>& Buffer() const { return FBytes; }

    // Whether every byte that is not a pixel still holds the guard value.
    bool GuardIntact() const
    {
        std::size_t Pixels = 0, Intact = 0;
        for (int Y = 0; Y < FHeight; ++Y)
            for (int X = 0; X < FWidth; ++X)
                Pixels += At(X, Y) == FLayout.GuardValue;
        for (std::uint8_t Byte : FBytes)
            Intact += Byte == FLayout.GuardValue;
        return Intact - Pixels == FBytes.size() - std::size_t(FWidth) * FHeight;
    }

private:
    // Row 0 is the top row whatever the storage order; storage row R begins at R * stride.
    std::size_t Offset(int X, int Y) const
    {
        const int StoredRow = FLayout.BottomUp ? FHeight - 1 - Y : Y;
        return std::size_t(StoredRow + FLayout.Guard) * FStride + std::size_t(X + FLayout.Guard);
    }
    std::size_t TopOffset() const { return FWidth > 0 && FHeight > 0 ? Offset(0, 0) : 0; }
    std::uint8_t* Top() { return FBytes.data() + TopOffset(); }
    std::ptrdiff_t RowStep() const { return FLayout.BottomUp ? -std::ptrdiff_t(FStride) : FStride; }

    int FWidth = 0, FHeight = 0;
    TRasterLayout FLayout;
    std::ptrdiff_t FStride = 0;
    std::vector<std::uint8_t> FBytes;
};

}  // namespace Affine::Testing
