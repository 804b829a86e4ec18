// The picture file read without a toolkit: the program's own picture, its two row orders, and files
// that must be refused rather than read beyond their end.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "resampling/Bitmap.h"

namespace Affine {
namespace {

std::vector<std::uint8_t> ProgramPicture()
{
    std::ifstream In(AFFINE_PICTURE, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), {}};
}

void Put32(std::vector<std::uint8_t>& F, std::size_t At, std::uint32_t V)
{
    for (int I = 0; I < 4; ++I)
        F[At + I] = std::uint8_t(V >> 8 * I);
}

TEST(BitmapTest, TheProgramsPictureIsAGreyRamp360By480)
{
    TBitmap8 Picture;
    ASSERT_TRUE(DecodeBmp(ProgramPicture(), Picture));
    EXPECT_EQ(Picture.Width, 360);
    EXPECT_EQ(Picture.Height, 480);
    ASSERT_EQ(Picture.Colours.size(), 256u);
    for (std::uint32_t I = 0; I < 256; ++I)
        EXPECT_EQ(Picture.Colours[I], 0xFF000000u | I << 16 | I << 8 | I) << I;
}

// The same pixels stored top row first (a negative height) read the same.
TEST(BitmapTest, RowsStoredTopFirstReadTheSame)
{
    const std::vector<std::uint8_t> File = ProgramPicture();
    TBitmap8 BottomUp, TopDown;
    ASSERT_TRUE(DecodeBmp(File, BottomUp));
    std::vector<std::uint8_t> Flipped = File;
    const std::size_t Offset = File[10] | File[11] << 8 | File[12] << 16 | std::size_t(File[13]) << 24;
    const std::size_t Stride = 360;
    for (std::size_t Y = 0; Y < 480; ++Y)
        std::copy_n(&File[Offset + Y * Stride], Stride, &Flipped[Offset + (479 - Y) * Stride]);
    Put32(Flipped, 22, std::uint32_t(-480));
    ASSERT_TRUE(DecodeBmp(Flipped, TopDown));
    EXPECT_EQ(TopDown.Pixels, BottomUp.Pixels);
    EXPECT_NE(BottomUp.Pixels.front(), BottomUp.Pixels.back());  // the order shows
}

struct TBadFile {
    const char* Name;
    void (*Spoil)(std::vector<std::uint8_t>&);
};

class BadBitmapTest : public ::testing::TestWithParam<TBadFile> {};

TEST_P(BadBitmapTest, IsRefused)
{
    std::vector<std::uint8_t> File = ProgramPicture();
    GetParam().Spoil(File);
    TBitmap8 Picture;
    EXPECT_FALSE(DecodeBmp(File, Picture));
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadBitmapTest,
    ::testing::Values(TBadFile{"CutShort", [](auto& F) { F.resize(F.size() - 1); }},
                      TBadFile{"HeaderOnly", [](auto& F) { F.resize(40); }},
                      TBadFile{"NotABitmap", [](auto& F) { F[0] = 'P'; }},
                      TBadFile{"TwentyFourBits", [](auto& F) { F[28] = 24; }},
                      TBadFile{"Compressed", [](auto& F) { Put32(F, 30, 1); }},
                      TBadFile{"PixelsBeyondTheEnd", [](auto& F) { Put32(F, 10, std::uint32_t(F.size() - 100)); }},
                      TBadFile{"HugeWidth", [](auto& F) { Put32(F, 18, 0x7FFFFFFF); }},
                      TBadFile{"MostNegativeHeight", [](auto& F) { Put32(F, 22, 0x80000000u); }},
                      TBadFile{"ColoursOverThePixels", [](auto& F) { Put32(F, 10, 54 + 100); }}),
    [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace Affine
