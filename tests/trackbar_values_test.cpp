#include <gtest/gtest.h>

#include "tests/support/Mpfr.h"
#include "geometry/TrackBarValues.h"

using namespace Affine;
using Affine::Testing::THigh;
using Affine::Testing::TX87;

namespace {

// The oracle: 160-bit arithmetic, rounded once to the nearest double.
double NearestDouble(const THigh& V) { return V.ToDouble(); }

const THigh Pi = THigh::Pi();

TEST(AngleFromPosition, NearestDoubleToPositionTimesPiOver180)
{
    for (int Position = 0; Position <= 360; ++Position)
        EXPECT_EQ(AngleFromPosition(Position), NearestDouble(THigh(Position) * Pi / THigh(180)))
            << "position " << Position;
}

TEST(AngleFromPosition, OracleSeesTheDoubleOnlyProduct)
{
    // Formed in doubles alone, position 15 comes out one unit in the last place low.
    const double DoubleOnly = 15 * 0.017453292519943295769;
    EXPECT_NE(DoubleOnly, NearestDouble(THigh(15) * Pi / THigh(180)));
    EXPECT_EQ(AngleFromPosition(90), NearestDouble(Pi / THigh(2)));
    EXPECT_EQ(AngleFromPosition(360), NearestDouble(THigh(2) * Pi));
}

TEST(AngleFromPosition, ThePositionTimesTheDecimalConstantInExtendedPrecision)
{
    // The constant rounded once to 64 bits, the product rounded to 64 bits, then stored: the
    // described arithmetic, whichever form the extended type takes here.
    const TX87 DegreesToRadians = TX87::Decimal("0.017453292519943295769");
    for (int Position = -360; Position <= 360; ++Position)
        EXPECT_EQ(AngleFromPosition(Position), (TX87(Position) * DegreesToRadians).ToDouble())
            << "position " << Position;
}

TEST(ScaleFromPosition, NearestDoubleToPositionOverTen)
{
    for (int Position = 1; Position <= 100; ++Position)
        EXPECT_EQ(ScaleFromPosition(Position), NearestDouble(THigh(Position) / THigh(10)))
            << "position " << Position;
    EXPECT_EQ(ScaleFromPosition(1), 0.1);
    EXPECT_EQ(ScaleFromPosition(10), 1.0);
    EXPECT_EQ(ScaleFromPosition(100), 10.0);
}


}  // namespace
