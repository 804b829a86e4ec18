/*
 * Renders small previews through RenderPreview and compares each byte with a value worked out
 * independently by the test. A case fills a guarded picture, sets up a TRotatePoints, renders into
 * a preview prefilled with one known byte, then compares pixel by pixel. An accepted pixel must
 * hold 255 minus the interpolated picture value, rounded half to even and reduced to its low eight
 * bits; a rejected one must keep the prefilled byte. The expected values come from plain copies,
 * hand-computed cases, exact integer quarters or high-precision arithmetic, in rising order of
 * difficulty.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "resampling/RenderPreview.h"
#include "tests/support/WindowTransformer.h"
#include "tests/support/TestRaster.h"
#if AFFINE_HAVE_MPFR
#include "tests/support/Mpfr.h"
#endif

using namespace Affine;

namespace {

using Affine::Testing::TRasterLayout;

// Rasters with a guard band of 8 bytes round them, so that a stray read or write shows.
Testing::TTestRaster GuardedRaster(int Width, int Height, std::uint8_t Fill, std::uint8_t GuardValue = 0xA5)
{
    return {Width, Height, Fill, TRasterLayout{.Guard = 8, .GuardValue = GuardValue}};
}

// Every preview starts filled with this byte, so a rejected pixel is recognised by still holding
// it. It differs from the default guard value.
constexpr std::uint8_t Untouched = 0x5A;

// The unequal steps along X and Y make swapped axes or an offset of one pixel show, and the
// product term keeps the slope from being constant. The sum wraps to a byte: at (148, 208) it is
// 1036 + 2704 + 6156 = 9896, which leaves 168.
std::uint8_t Pattern(int X, int Y) { return std::uint8_t((X * 7 + Y * 13 + (X * Y) / 5) & 0xFF); }

Testing::TTestRaster PatternPicture()
{
    Testing::TTestRaster Picture = GuardedRaster(360, 480, 0);
    for (int Y = 0; Y < 480; ++Y)
        for (int X = 0; X < 360; ++X)
            Picture.At(X, Y) = Pattern(X, Y);
    return Picture;
}

// Accepted pixels form a block at the preview's top left, because the moves used here push it only
// past the right and bottom edges. A move of 330 in a picture 360 wide leaves 360 - 330 = 30
// columns.
struct TBlockCase {
    int MoveX, MoveY;
    int AcceptedColumns, AcceptedRows;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TBlockCase; without it a failure would print the raw bytes of the case.
void PrintTo(const TBlockCase& C, std::ostream* Out)
{
    *Out << "translation (" << C.MoveX << ", " << C.MoveY << "), " << C.AcceptedColumns << " x "
         << C.AcceptedRows << " accepted";
}

class WholeTranslationTest : public testing::TestWithParam<TBlockCase> {};

TEST_P(WholeTranslationTest, CopiesTheInvertedBlockAndLeavesRejectedPixels)
{
    const TBlockCase Case = GetParam();
    const Testing::TTestRaster Picture = PatternPicture();
    Testing::TTestRaster Preview = GuardedRaster(64, 64, Untouched);
    TRotatePoints R;
    // Angle 0 and scale 10/10 leave a pure whole-pixel move, so no fraction arises and each result
    // depends on a single picture byte.
    LoadWindowTransformer(R, {Case.MoveX, Case.MoveY, 0, 10});
    RenderPreview(R, Picture.ConstView(), {0, 0, 360, 480}, Preview.View(), 64, 64);
    for (int Y = 0; Y < 64; ++Y)
        for (int X = 0; X < 64; ++X) {
            const bool Accepted = X < Case.AcceptedColumns && Y < Case.AcceptedRows;
            const int Expected = Accepted ? 255 - Pattern(Case.MoveX + X, Case.MoveY + Y) : Untouched;
            ASSERT_EQ(Preview.At(X, Y), Expected) << "pixel " << X << "," << Y;
        }
    EXPECT_TRUE(Preview.GuardIntact());
}

INSTANTIATE_TEST_SUITE_P(Translations, WholeTranslationTest,
    testing::Values(TBlockCase{148, 208, 64, 64}, TBlockCase{0, 0, 64, 64},
                    TBlockCase{296, 416, 64, 64}, TBlockCase{330, 208, 30, 64},
                    TBlockCase{148, 450, 64, 30}, TBlockCase{360, 480, 0, 0}),
    [](const auto& Info) {
        // Test names must be unique and may hold only letters, digits and underscores, so a
        // negative move added above would need another spelling here.
        return "At" + std::to_string(Info.param.MoveX) + "x" + std::to_string(Info.param.MoveY);
    });

// One preview pixel sampled from a 4 x 4 picture at a chosen position, with chosen bytes.
struct TPixelCase {
    const char* Name;
    double PX, PY;        // where preview pixel (0, 0) lands
    // This must be the position truncated towards zero, not its floor: -0.5 belongs to cell 0 with
    // a fraction of -0.5. For rejected cases it only places bytes that would show up if the pixel
    // were accepted.
    int X0, Y0;           // the cell that holds A
    // A is the cell itself, B its right neighbour, C the one below and D the diagonal one.
    std::uint8_t A, B, C, D;
    int Expected;         // -1: rejected
};

void PrintTo(const TPixelCase& C, std::ostream* Out) { *Out << C.Name; }

class SinglePixelTest : public testing::TestWithParam<TPixelCase> {};

TEST_P(SinglePixelTest, InterpolatesRoundsAndWraps)
{
    const TPixelCase Case = GetParam();
    Testing::TTestRaster Picture = GuardedRaster(4, 4, 0);
    Picture.At(Case.X0, Case.Y0) = Case.A;
    // Neighbours beyond the last column or row have no place in the 4 x 4 picture, so their bytes
    // are dropped and the renderer has to manage without them.
    if (Case.X0 < 3) Picture.At(Case.X0 + 1, Case.Y0) = Case.B;
    if (Case.Y0 < 3) Picture.At(Case.X0, Case.Y0 + 1) = Case.C;
    if (Case.X0 < 3 && Case.Y0 < 3) Picture.At(Case.X0 + 1, Case.Y0 + 1) = Case.D;
    Testing::TTestRaster Preview = GuardedRaster(1, 1, Untouched);
    TRotatePoints R;  // centre (0, 0), identity: pixel (0, 0) lands on the translation
    R.FMoveX = Case.PX;
    R.FMoveY = Case.PY;
    RenderPreview(R, Picture.ConstView(), {0, 0, 4, 4}, Preview.View(), 1, 1);
    EXPECT_EQ(Preview.At(0, 0), Case.Expected < 0 ? Untouched : Case.Expected);
    EXPECT_TRUE(Preview.GuardIntact());
}

// HalfTiesDownToEven: D = 2 at weight 1/4 gives 255 - 0.5 = 254.5, hence 254; with D = 6 it is
// 253.5, also 254. NegativeWeightWrapsBelowZero: 1.5 * 200 - 0.5 * 40 = 280, and 255 - 280 = -25
// wraps to 231. LastRowFallsBackToA: the upper row gives 150 and the absent lower one 100, so 255
// - 125 = 130. FullBilinear: rows of 20 and 100 mixed 1:3 make 80, hence 175.
INSTANTIATE_TEST_SUITE_P(Cases, SinglePixelTest, testing::Values(
    TPixelCase{"HalfTiesDownToEven", 0.5, 0.5, 0, 0, 0, 0, 0, 2, 254},
    TPixelCase{"HalfTiesUpToEven", 0.5, 0.5, 0, 0, 0, 0, 0, 6, 254},
    TPixelCase{"NegativeWeightWrapsBelowZero", -0.5, 1, 0, 1, 200, 40, 0, 0, 231},
    TPixelCase{"NegativeWeightWrapsAbove255", -0.5, 1, 0, 1, 0, 90, 0, 0, 44},
    TPixelCase{"NegativeRowWeight", 1, -0.5, 1, 0, 200, 0, 40, 0, 231},
    TPixelCase{"LastRowFallsBackToA", 0.5, 3.5, 0, 3, 100, 200, 0, 0, 130},
    TPixelCase{"LastColumnFallsBackToA", 3.5, 0.5, 3, 0, 100, 0, 200, 0, 105},
    TPixelCase{"LastCornerIsA", 3.75, 3.25, 3, 3, 77, 0, 0, 0, 178},
    TPixelCase{"FullBilinear", 1.25, 2.75, 1, 2, 10, 50, 90, 130, 175},
    TPixelCase{"JustInsideLeft", -0.999, 0, 0, 0, 9, 9, 9, 9, 246},
    TPixelCase{"MinusOneRejected", -1, 0, 0, 0, 9, 9, 9, 9, -1},
    TPixelCase{"PastRightRejected", 4, 0, 3, 0, 9, 9, 9, 9, -1},
    TPixelCase{"PastBottomRejected", 0, 4, 0, 3, 9, 9, 9, 9, -1},
    TPixelCase{"NotANumberRejected", std::nan(""), 0, 0, 0, 9, 9, 9, 9, -1},
    TPixelCase{"HugeRejected", 1e12, 1, 0, 0, 9, 9, 9, 9, -1}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Round half to even on quarters: exact for the half-pixel steps of scale 0.5.
int RoundQuartersToEven(int Quarters)
{
    // Integer division truncates towards zero, so negative values are rounded away from it by hand
    // to get a true floor: -5 gives -2, which leaves Rest at 3 and in the range 0 to 3.
    const int Floor = Quarters >= 0 ? Quarters / 4 : -((-Quarters + 3) / 4);
    const int Rest = Quarters - Floor * 4;
    if (Rest < 2) return Floor;
    if (Rest > 2) return Floor + 1;
    // An exact half goes to the even neighbour: 1018 quarters (254.5) and 1014 quarters (253.5)
    // both give 254.
    return Floor % 2 == 0 ? Floor : Floor + 1;
}

TEST(RenderPreview, HalfScaleMatchesExactQuarterArithmetic)
{
    const Testing::TTestRaster Picture = PatternPicture();
    Testing::TTestRaster Preview = GuardedRaster(64, 64, Untouched);
    TRotatePoints R;
    LoadWindowTransformer(R, {100, 150, 0, 5});
    RenderPreview(R, Picture.ConstView(), {0, 0, 360, 480}, Preview.View(), 64, 64);
    for (int Y = 0; Y < 64; ++Y)
        for (int X = 0; X < 64; ++X) {
            // P = 16 + i / 2 + move about the centre (32, 32).
            const int X2 = 2 * (116 + 0) + X, Y2 = 2 * (166 + 0) + Y;  // twice the position
            // Halving the doubled position splits it into cell and fraction, the latter counted in
            // halves: X = 1 gives X2 = 233, so cell 116 and FX = 1.
            const int IX = X2 / 2, IY = Y2 / 2, FX = X2 % 2, FY = Y2 % 2;
            const int A = Pattern(IX, IY), B = Pattern(IX + 1, IY);
            const int C = Pattern(IX, IY + 1), D = Pattern(IX + 1, IY + 1);
            // The four weights add up to 4, so this is the interpolated value in quarters with
            // nothing rounded yet, and 255 * 4 below is the matching 255.
            const int Quarters = (2 - FX) * (2 - FY) * A + FX * (2 - FY) * B +
                                 (2 - FX) * FY * C + FX * FY * D;
            ASSERT_EQ(Preview.At(X, Y), RoundQuartersToEven(255 * 4 - Quarters) & 0xFF)
                << "pixel " << X << "," << Y;
        }
}

// Repeats the whole calculation in high precision at an angle and scale where the fractions are
// not simple binary ones, so an exact integer check like the one above is impossible.
TEST(RenderPreview, RotatedAndScaledAgreesWithAHighPrecisionOracle)
{
#if AFFINE_HAVE_MPFR
    using Affine::Testing::THigh;
    const Testing::TTestRaster Picture = PatternPicture();
    Testing::TTestRaster Preview = GuardedRaster(64, 64, Untouched);
    const double Angle = AngleFromPosition(37), Scale = ScaleFromPosition(17);
    TRotatePoints R;
    LoadWindowTransformer(R, {148, 208, 37, 17});
    RenderPreview(R, Picture.ConstView(), {0, 0, 360, 480}, Preview.View(), 64, 64);

    const THigh S = Sin(THigh(Angle)), C = Cos(THigh(Angle)), K = Scale, One = 1;
    int Exact = 0;
    for (int Y = 0; Y < 64; ++Y)
        for (int X = 0; X < 64; ++X) {
            const THigh DX = X - 32, DY = Y - 32;
            // Rotates and scales about the preview's centre (32, 32), then adds the move. The
            // corners stay well inside the picture, so truncation equals the floor and all four
            // neighbours exist.
            const THigh PX = THigh(32) + K * (C * DX - S * DY) + THigh(148);
            const THigh PY = THigh(32) + K * (S * DX + C * DY) + THigh(208);
            const int IX = int(PX.Truncated()), IY = int(PY.Truncated());
            const THigh FX = PX - THigh(IX), FY = PY - THigh(IY);
            const THigh Upper = (One - FX) * THigh(Pattern(IX, IY)) + FX * THigh(Pattern(IX + 1, IY));
            const THigh Lower = (One - FX) * THigh(Pattern(IX, IY + 1)) + FX * THigh(Pattern(IX + 1, IY + 1));
            const int Expected = int((THigh(255) - ((One - FY) * Upper + FY * Lower)).RoundedToEven()) & 0xFF;
            // A difference of one is tolerated per pixel because a value close to a half can round
            // either way; the count of exact matches keeps that tolerance from hiding a general
            // drift.
            ASSERT_NEAR(Preview.At(X, Y), Expected, 1) << "pixel " << X << "," << Y;
            Exact += Preview.At(X, Y) == Expected;
        }
    // The integer limit is 4055 of 4096, so at most 40 pixels may differ.
    EXPECT_GT(Exact, 64 * 64 * 99 / 100);  // only near-ties may round the other way
#else
    GTEST_SKIP() << "the oracle needs GNU MPFR, which this toolchain lacks";
#endif
}

TEST(RenderPreview, BottomUpStorageGivesTheSameResult)
{
    const Testing::TTestRaster Picture = PatternPicture();
    Testing::TTestRaster Flipped(360, 480, 0, TRasterLayout{.BottomUp = true, .Guard = 8});
    for (int Y = 0; Y < 480; ++Y)
        for (int X = 0; X < 360; ++X)
            Flipped.At(X, Y) = Pattern(X, Y);
    const TConstGreyRaster BottomUp = Flipped.ConstView();
    // Without a negative stride both renders would read the same layout and the comparison would
    // prove nothing.
    ASSERT_LT(BottomUp.Stride, 0);

    TRotatePoints R;
    LoadWindowTransformer(R, {200, 300, 123, 23});
    Testing::TTestRaster Expected = GuardedRaster(64, 64, Untouched), Actual = GuardedRaster(64, 64, Untouched);
    RenderPreview(R, Picture.ConstView(), {0, 0, 360, 480}, Expected.View(), 64, 64);
    RenderPreview(R, BottomUp, {0, 0, 360, 480}, Actual.View(), 64, 64);
    for (int Y = 0; Y < 64; ++Y)
        for (int X = 0; X < 64; ++X)
            ASSERT_EQ(Actual.At(X, Y), Expected.At(X, Y));
}

TEST(RenderPreview, OversizedBoundsAndAreaStayInsideBothRasters)
{
    // Guard bytes are 0 round the source: reading one would change a result.
    Testing::TTestRaster Picture = GuardedRaster(8, 8, 100, 0);
    Testing::TTestRaster Preview = GuardedRaster(16, 16, Untouched);
    TRotatePoints R;  // identity, then moved so that the area straddles every edge
    R.FMoveX = -4;
    R.FMoveY = -4;
    // The bounds reach beyond the 8 x 8 picture and the area beyond the 16 x 16 preview, so the
    // rasters' own sizes have to limit both.
    RenderPreview(R, Picture.ConstView(), {-50, -50, 500, 500}, Preview.View(), 100, 100);
    for (int Y = 0; Y < 16; ++Y)
        for (int X = 0; X < 16; ++X) {
            // Preview pixel X lands on picture column X - 4, so 4 to 11 cover columns 0 to 7, and
            // likewise for rows; there the result is 255 - 100 = 155.
            const bool Inside = X >= 4 && X < 12 && Y >= 4 && Y < 12;
            ASSERT_EQ(Preview.At(X, Y), Inside ? 155 : Untouched) << X << "," << Y;
        }
    EXPECT_TRUE(Preview.GuardIntact());
    EXPECT_TRUE(Picture.GuardIntact());
}

// The identity transform puts all 64 pixels inside the picture, so only the bounds can reject
// them: one rectangle is empty, the other ends before it starts.
TEST(RenderPreview, EmptyOrInvertedBoundsRejectEverything)
{
    Testing::TTestRaster Picture = GuardedRaster(8, 8, 100);
    TRotatePoints R;
    for (const TRect Bounds : {TRect{0, 0, 0, 0}, TRect{5, 5, 2, 2}}) {
        // A fresh preview for each rectangle keeps pixels written in one round from affecting the
        // next.
        Testing::TTestRaster Preview = GuardedRaster(8, 8, Untouched);
        RenderPreview(R, Picture.ConstView(), Bounds, Preview.View(), 8, 8);
        for (int Y = 0; Y < 8; ++Y)
            for (int X = 0; X < 8; ++X)
                ASSERT_EQ(Preview.At(X, Y), Untouched);
    }
}

}  // namespace
