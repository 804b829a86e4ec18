#include <gtest/gtest.h>

#include <quadmath.h>

#include "window/TrackBarValues.h"

using namespace Affine;

namespace {

// The oracle: 113-bit arithmetic, rounded once to the nearest double.
double NearestDouble(__float128 V) { return static_cast<double>(V); }

const __float128 Pi = strtoflt128("3.14159265358979323846264338327950288419716939937510", nullptr);

TEST(AngleFromPosition, NearestDoubleToPositionTimesPiOver180)
{
    for (int Position = 0; Position <= 360; ++Position)
        EXPECT_EQ(AngleFromPosition(Position), NearestDouble(Position * Pi / 180))
            << "position " << Position;
}

TEST(AngleFromPosition, OracleSeesTheDoubleOnlyProduct)
{
    // Formed in doubles alone, position 15 comes out one unit in the last place low.
    const double DoubleOnly = 15 * 0.017453292519943295769;
    EXPECT_NE(DoubleOnly, NearestDouble(15 * Pi / 180));
    EXPECT_EQ(AngleFromPosition(90), NearestDouble(Pi / 2));
    EXPECT_EQ(AngleFromPosition(360), NearestDouble(2 * Pi));
}

TEST(ScaleFromPosition, NearestDoubleToPositionOverTen)
{
    for (int Position = 1; Position <= 100; ++Position)
        EXPECT_EQ(ScaleFromPosition(Position), NearestDouble(__float128(Position) / 10))
            << "position " << Position;
    EXPECT_EQ(ScaleFromPosition(1), 0.1);
    EXPECT_EQ(ScaleFromPosition(10), 1.0);
    EXPECT_EQ(ScaleFromPosition(100), 10.0);
}


}  // namespace
