// The sine and cosine against GNU MPFR's, correctly rounded to a 64-bit significand: every build
// must give these bits, whatever its processor and run-time library.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "tests/support/ExtendedModel.h"
#include "arithmetic/SinCosLevels.h"
#include "geometry/TrackBarValues.h"

using namespace Affine;
using Affine::Testing::ToModel;
using Affine::Testing::TX87;

namespace {

// Whether both results are MPFR's; Why says what differs.
bool CorrectlyRounded(double Angle, std::string& Why)
{
    const TSinCos SC = SinCosEx(Angle);
    const TX87 X(Angle);
    const TX87 ExpectedSin = Sin(X), ExpectedCos = Cos(X);
    const bool SinOk = ToModel(SC.Sin) == ExpectedSin, CosOk = ToModel(SC.Cos) == ExpectedCos;
    if (!SinOk || !CosOk) {
        char Text[160];
        std::snprintf(Text, sizeof Text, "angle %a: %s%s", Angle, SinOk ? "" : "sine ", CosOk ? "" : "cosine");
        Why = Text;
    }
    return SinOk && CosOk;
}

int CountWrong(const std::vector<double>& Angles)
{
    int Wrong = 0;
    for (const double Angle : Angles) {
        std::string Why;
        if (!CorrectlyRounded(Angle, Why) && ++Wrong <= 5)
            ADD_FAILURE() << Why;
    }
    return Wrong;
}

TEST(SinCosEx, EveryTrackBarAngle)
{
    std::vector<double> Angles;
    for (int Position = -360; Position <= 360; ++Position)
        Angles.push_back(AngleFromPosition(Position));
    EXPECT_EQ(CountWrong(Angles), 0);
}

TEST(SinCosEx, RandomAnglesWithinFourTurns)
{
    std::mt19937_64 Random(1812);
    std::uniform_real_distribution<double> Angle(-8 * M_PI, 8 * M_PI);
    std::vector<double> Angles(40000);
    for (double& A : Angles)
        A = Angle(Random);
    EXPECT_EQ(CountWrong(Angles), 0);
}

TEST(SinCosEx, RandomAnglesOfEveryMagnitude)
{
    // Every binade from 2^-40 to the largest double, where the reduction takes ever later bits of 2/pi.
    std::mt19937_64 Random(97);
    std::uniform_int_distribution<int> Exponent(-40, 1023);
    std::uniform_real_distribution<double> Significand(1, 2);
    std::vector<double> Angles(20000);
    for (double& A : Angles)
        A = std::ldexp(Significand(Random), Exponent(Random)) * (Random() & 1 ? -1 : 1);
    EXPECT_EQ(CountWrong(Angles), 0);
}

TEST(SinCosEx, AnglesThatStressTheReductionAndTheRounding)
{
    std::vector<double> Angles = {
        0x1p-33, std::nextafter(0x1p-33, 0.0), -0x1p-33, 0x1.fffffffffffffp-33, 0x1p-32, 1e-5, 0.5,
        M_PI_4, std::nextafter(M_PI_4, 0.0), std::nextafter(M_PI_4, 4.0),  // the fold between sine and cosine
        M_PI_2, M_PI, 3 * M_PI_2, 2 * M_PI, -M_PI_2, -M_PI,
        std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(), 0x1p1023, 0x1p63, 0x1p64,
        0x1.6ac5b262ca1ffp+849,  // 6381956970095103 x 2^797, the double nearest a multiple of pi/2
        0x1.5fe0d3ff08f1cp+1,    // near 7 pi / 8
    };
    // The doubles nearest the multiples of pi/2, where one result is the tiny difference.
    for (int k = 1; k <= 2000; ++k) {
        const double Near = k * M_PI_2;
        Angles.insert(Angles.end(), {Near, std::nextafter(Near, 0.0), std::nextafter(Near, 1e9)});
    }
    EXPECT_EQ(CountWrong(Angles), 0);
}

// More limbs are taken only where fewer leave the rounding undecided, which no tested angle needs;
// each level on its own must still give MPFR's bits.
TEST(SinCosEx, EveryPrecisionLevelRoundsCorrectly)
{
    std::mt19937_64 Random(6);
    std::uniform_real_distribution<double> Angle(-8 * M_PI, 8 * M_PI), Significand(1, 2);
    std::uniform_int_distribution<int> Exponent(-40, 1023);
    int Wrong = 0;
    for (int I = 0; I < 2000; ++I) {
        const double Angles[] = {Angle(Random), std::ldexp(Significand(Random), Exponent(Random))};
        for (const double A : Angles) {
            const TX87 X(A);
            for (const int Limbs : {6, 12}) {
                const TSinCos SC = SinCosFromLimbs(A, Limbs);
                if ((!(ToModel(SC.Sin) == Sin(X)) || !(ToModel(SC.Cos) == Cos(X))) && ++Wrong <= 5)
                    ADD_FAILURE() << "angle " << A << " from " << Limbs << " limbs";
            }
        }
    }
    EXPECT_EQ(Wrong, 0);
}

TEST(SinCosEx, ZerosKeepTheirSignAndNonFiniteAnglesGiveNaN)
{
    for (const double Zero : {0.0, -0.0}) {
        const TSinCos SC = SinCosEx(Zero);
        EXPECT_EQ(std::signbit(static_cast<double>(SC.Sin)), std::signbit(Zero));
        EXPECT_EQ(static_cast<double>(SC.Sin), 0.0);
        EXPECT_EQ(static_cast<double>(SC.Cos), 1.0);
    }
    for (const double Angle : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN()}) {
        const TSinCos SC = SinCosEx(Angle);
        EXPECT_TRUE(std::isnan(static_cast<double>(SC.Sin))) << Angle;
        EXPECT_TRUE(std::isnan(static_cast<double>(SC.Cos))) << Angle;
    }
    // Below 2^-33 the results are the angle and 1, subnormal angles included.
    for (const double Tiny : {5e-324, -0x1p-1022, 0x1.8p-40}) {
        const TSinCos SC = SinCosEx(Tiny);
        EXPECT_EQ(static_cast<double>(SC.Sin), Tiny);
        EXPECT_EQ(static_cast<double>(SC.Cos), 1.0);
    }
}

}  // namespace
