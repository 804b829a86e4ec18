// The view reduced by area against a plain reference that scales up before it averages: each pixel
// repeated Target times across and down, so that every reduced pixel is a whole block of Source x
// Source of those; and the kept colour (the outline's) whole and unbroken at every reduction.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "resampling/AreaReduction.h"

namespace Affine {
namespace {

constexpr std::uint32_t Red = 0xFF0000FFu;  // the outline's colour in the page's byte order

struct TPixels {
    int Width, Height;
    std::vector<std::uint32_t> Bits;
    TPixels(int W, int H, std::uint32_t Fill = 0) : Width(W), Height(H), Bits(std::size_t(W) * H, Fill) {}
    std::uint32_t& At(int X, int Y) { return Bits[std::size_t(Y) * Width + X]; }
    TPixelRaster View() { return {Bits.data(), Width, Height, Width}; }
    TConstPixelRaster Const() const { return {Bits.data(), Width, Height, Width}; }
};

// A picture of greys (alpha opaque) that differ from pixel to pixel and channel to channel.
TPixels Greys(int W, int H)
{
    TPixels P(W, H);
    for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X) {
            const std::uint32_t G = std::uint32_t(X * 37 + Y * 91 + X * Y * 7) % 256;
            P.At(X, Y) = 0xFF000000u | (255 - G) << 16 | (G * 3 % 256) << 8 | G;
        }
    return P;
}

TPixels Reference(const TPixels& Source, int w, int h)
{
    const int W = Source.Width, H = Source.Height;
    TPixels Out(w, h);
    for (int Y = 0; Y < h; ++Y)
        for (int X = 0; X < w; ++X) {
            std::uint64_t Sum[4] = {};
            bool Kept = false;
            // The block of the picture scaled up by w across and h down: sub-pixels X*W .. (X+1)*W.
            for (int v = Y * H; v < (Y + 1) * H; ++v)
                for (int u = X * W; u < (X + 1) * W; ++u) {
                    const std::uint32_t P = Source.Bits[std::size_t(v / h) * W + std::size_t(u / w)];
                    Kept = Kept || P == Red;
                    for (int B = 0; B < 4; ++B)
                        Sum[B] += P >> (8 * B) & 0xFFu;
                }
            std::uint32_t R = 0;
            for (int B = 0; B < 4; ++B)
                R |= std::uint32_t((2 * Sum[B] + std::uint64_t(W) * H) / (2 * std::uint64_t(W) * H)) << (8 * B);
            Out.At(X, Y) = Kept ? Red : R;
        }
    return Out;
}

struct TCase {
    std::string Name;
    int W, H, w, h;
};
void PrintTo(const TCase& C, std::ostream* Out) { *Out << C.Name; }

class AreaReductionTest : public testing::TestWithParam<TCase> {};

TEST_P(AreaReductionTest, EveryPixelTheReferencesAverage)
{
    const TCase& C = GetParam();
    TPixels Source = Greys(C.W, C.H);
    // An outline of one pixel: a diagonal, a row and a column, some on the border.
    for (int I = 0; I < std::min(C.W, C.H); ++I)
        Source.At(I, I) = Red;
    for (int X = 0; X < C.W; ++X)
        Source.At(X, C.H / 3) = Red;
    for (int Y = 0; Y < C.H; ++Y)
        Source.At(C.W - 1, Y) = Red;
    TPixels Target(C.w, C.h);
    const TRect Made = ReduceArea(Source.Const(), Target.View(), Red, {0, 0, C.W, C.H});
    EXPECT_EQ(Made, (TRect{0, 0, C.w, C.h}));
    TPixels Expected = Reference(Source, C.w, C.h);
    for (int Y = 0; Y < C.h; ++Y)
        for (int X = 0; X < C.w; ++X)
            ASSERT_EQ(Target.At(X, Y), Expected.At(X, Y)) << "at " << X << "," << Y;
}

// A part made again gives the pixels the whole view gives, and no other pixel changes.
TEST_P(AreaReductionTest, APartMadeAgainAsTheWhole)
{
    const TCase& C = GetParam();
    TPixels Source = Greys(C.W, C.H);
    TPixels Whole(C.w, C.h);
    ReduceArea(Source.Const(), Whole.View(), Red, {0, 0, C.W, C.H});
    TPixels Part(C.w, C.h, 0x12345678u);
    const TRect Asked{C.W / 3, C.H / 4, C.W / 3 + 2, C.H / 4 + 3};
    const TRect Made = ReduceArea(Source.Const(), Part.View(), Red, Asked);
    for (int Y = 0; Y < C.h; ++Y)
        for (int X = 0; X < C.w; ++X) {
            const bool Inside = X >= Made.Left && X < Made.Right && Y >= Made.Top && Y < Made.Bottom;
            ASSERT_EQ(Part.At(X, Y), Inside ? Whole.At(X, Y) : 0x12345678u) << "at " << X << "," << Y;
        }
    // Every reduced pixel over the asked part is among those made.
    EXPECT_LE(Made.Left, Asked.Left * C.w / C.W);
    EXPECT_GE(Made.Right, (Asked.Right - 1) * C.w / C.W + 1);
    EXPECT_LE(Made.Top, Asked.Top * C.h / C.H);
    EXPECT_GE(Made.Bottom, (Asked.Bottom - 1) * C.h / C.H + 1);
}

// A closed one-pixel outline (a turned square's edges, stepped) stays closed: every reduced pixel
// of it has a kept neighbour on either side along it, so no edge is broken.
TEST_P(AreaReductionTest, AnOutlineStaysUnbroken)
{
    const TCase& C = GetParam();
    TPixels Source = Greys(C.W, C.H);
    std::vector<std::pair<int, int>> Path;
    const int Cx = C.W / 2, Cy = C.H / 2, R = std::min(C.W, C.H) / 3;
    for (int I = 0; I < 8 * R; ++I) {  // a diamond through (Cx +- R, Cy), (Cx, Cy +- R)
        const int Side = I / (2 * R), T = I % (2 * R);
        const int X = Side == 0 ? Cx + T / 2 : Side == 1 ? Cx + R - T / 2 : Side == 2 ? Cx - T / 2 : Cx - R + T / 2;
        const int Y = Side == 0 ? Cy - R + (T + 1) / 2 : Side == 1 ? Cy + (T + 1) / 2 : Side == 2 ? Cy + R - (T + 1) / 2
                                                                                           : Cy - (T + 1) / 2;
        Source.At(X, Y) = Red;
        Path.emplace_back(X, Y);
    }
    TPixels Target(C.w, C.h);
    ReduceArea(Source.Const(), Target.View(), Red, {0, 0, C.W, C.H});
    for (std::size_t I = 0; I < Path.size(); ++I) {
        const auto [X, Y] = Path[I];
        const auto [NX, NY] = Path[(I + 1) % Path.size()];
        const int x = X * C.w / C.W, y = Y * C.h / C.H, nx = NX * C.w / C.W, ny = NY * C.h / C.H;
        ASSERT_EQ(Target.At(x, y), Red) << "outline pixel " << X << "," << Y << " lost";
        ASSERT_LE(std::abs(nx - x), 1);
        ASSERT_LE(std::abs(ny - y), 1);
    }
}

std::string CaseName(const testing::TestParamInfo<TCase>& Info) { return Info.param.Name; }

INSTANTIATE_TEST_SUITE_P(Reductions, AreaReductionTest,
    testing::Values(TCase{"Unchanged", 12, 9, 12, 9}, TCase{"ToTwoThirds", 12, 9, 8, 6},
                    TCase{"BySixteenths", 48, 32, 45, 30}, TCase{"ToAQuarter", 24, 16, 6, 4},
                    TCase{"AcrossOnly", 13, 11, 7, 11}, TCase{"DownOnly", 13, 11, 13, 5},
                    TCase{"ToOnePixel", 9, 7, 1, 1}, TCase{"NarrowFrameView", 90, 120, 68, 90}),
    CaseName);

}  // namespace
}  // namespace Affine
