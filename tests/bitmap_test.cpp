// The picture file read without a toolkit: the program's own picture, its two row orders, and files
// that must be refused rather than read beyond their end.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "raster/BmpFile.h"
#include "tests/support/SpoiltBitmaps.h"

namespace Affine {
namespace {

using Testing::Put32;
using Testing::TSpoiltBitmap;

std::vector<std::uint8_t> ProgramPicture()
{
    return Testing::ReadBytes(AFFINE_PICTURE);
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

class BadBitmapTest : public ::testing::TestWithParam<TSpoiltBitmap> {};

TEST_P(BadBitmapTest, IsRefused)
{
    std::vector<std::uint8_t> File = ProgramPicture();
    GetParam().Spoil(File);
    TBitmap8 Picture;
    EXPECT_FALSE(DecodeBmp(File, Picture));
}

INSTANTIATE_TEST_SUITE_P(Files, BadBitmapTest, ::testing::ValuesIn(Testing::SpoiltBitmaps),
                         [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace Affine
