// The integer model of the x87's extended arithmetic against the x87 itself, operation by operation,
// where long double is that format (x86-64, MinGW); elsewhere against values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>

#include "arithmetic/BitPrimitives.h"
#include "tests/support/NativeX87.h"

using namespace Affine;
using Affine::Testing::Native;
using Affine::Testing::SameBits;

namespace {

constexpr bool NativeX87 = std::numeric_limits<long double>::digits == 64;

TEST(SoftExtended, CasesThatMatterAgreeWithTheX87)
{
    if (!NativeX87)
        GTEST_SKIP() << "long double is not the x87 format here";
    const double Inf = std::numeric_limits<double>::infinity(), NaN = std::numeric_limits<double>::quiet_NaN();
    struct TCase {
        const char* Name;
        double A, B;
    };
    const TCase Cases[] = {
        {"tie to even at the 64th bit", 1.0, 0x1p-64},
        {"tie to odd rounds up", 1.0 + 0x1p-52, 0x1p-64 + 0x1p-63},
        {"just above a tie", 1.0, 0x1p-64 + 0x1p-100},
        {"carry out of the significand", 0x1.fffffffffffffp0, 0x1.fffffffffffffp-53},
        {"cancellation", 1.0 + 0x1p-52, -1.0},
        {"exact cancellation", 3.5, -3.5},
        {"far apart", 1e300, 1e-300},
        {"a third", 1.0, 3.0},
        {"products of doubles", 0x1.fffffffffffffp0, 0x1.0000000000001p0},
        {"angle from degrees", 15.0, 0.017453292519943295769},
        {"negative zeros", -0.0, -0.0},
        {"infinities", Inf, -Inf},
        {"infinity and a number", Inf, 2.0},
        {"not a number", NaN, 1.0},
        {"subnormal double", 0x1p-1070, 0x1.8p-1073},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        const TSoftExtended A(C.A), B(C.B);
        const long double NA = C.A, NB = C.B;
        EXPECT_TRUE(SameBits(Native(A + B), NA + NB)) << "sum";
        EXPECT_TRUE(SameBits(Native(A - B), NA - NB)) << "difference";
        EXPECT_TRUE(SameBits(Native(A * B), NA * NB)) << "product";
        EXPECT_TRUE(SameBits(Native(A / B), NA / NB)) << "quotient";
        // The store: the extended result rounded again, to a double.
        EXPECT_TRUE(SameBits((A * B).ToDouble(), double(NA * NB))) << "stored product";
        EXPECT_TRUE(SameBits((A + B).ToDouble(), double(NA + NB))) << "stored sum";
    }
}

TEST(SoftExtended, StoreRoundsTwiceWhereTheX87Does)
{
    // 1 + 2^-53 + 2^-64: 1 + 2^-53 at 64 bits (a tie, to even), then 1 when stored; one rounding
    // of the exact sum would give 1 + 2^-52.
    EXPECT_EQ((TSoftExtended(1.0) + TSoftExtended(0x1p-53 + 0x1p-64)).ToDouble(), 1.0);
    EXPECT_EQ((TSoftExtended(1.0) + TSoftExtended(0x1p-53 + 0x1p-63)).ToDouble(), 1.0 + 0x1p-52);
}

TEST(SoftExtended, TruncationToInt32)
{
    const struct {
        double V;
        std::int32_t Expected;
    } Cases[] = {{2.9, 2}, {-2.9, -2}, {-0.5, 0}, {2147483647.9, 2147483647}, {-2147483648.9, INT32_MIN},
                 {2147483648.0, INT32_MIN}, {-2147483649.0, INT32_MIN}, {1e300, INT32_MIN},
                 {std::numeric_limits<double>::infinity(), INT32_MIN}, {std::numeric_limits<double>::quiet_NaN(), INT32_MIN}};
    for (const auto& C : Cases)
        EXPECT_EQ(TSoftExtended(C.V).TruncToInt32(), C.Expected) << C.V;
    EXPECT_EQ((TSoftExtended(22.0) / TSoftExtended(7.0)).TruncToInt32(), 3);
    EXPECT_EQ((TSoftExtended(-22.0) / TSoftExtended(7.0)).TruncToInt32(), -3);
}

// Long random chains, each step compared with the x87's.
TEST(SoftExtended, RandomChainsAgreeWithTheX87)
{
    if (!NativeX87)
        GTEST_SKIP() << "long double is not the x87 format here";
    std::mt19937_64 Random(1332);
    std::uniform_int_distribution<int> Op(0, 3), Exponent(-40, 40);
    std::uniform_real_distribution<double> Unit(-2, 2);
    int Mismatches = 0;
    for (int Chain = 0; Chain < 100000; ++Chain) {
        TSoftExtended S(std::ldexp(Unit(Random), Exponent(Random)));
        long double N = Native(S);
        for (int Step = 0; Step < 12; ++Step) {
            const double D = std::ldexp(Unit(Random), Exponent(Random));
            const TSoftExtended T(D);
            switch (Op(Random)) {
            case 0: S = S + T; N = N + D; break;
            case 1: S = S - T; N = N - D; break;
            case 2: S = S * T; N = N * D; break;
            default: S = S / T; N = N / D; break;
            }
            if (!SameBits(Native(S), N) || !SameBits(S.ToDouble(), double(N))) {
                if (++Mismatches <= 5)
                    ADD_FAILURE() << "chain " << Chain << " step " << Step;
                break;
            }
        }
    }
    EXPECT_EQ(Mismatches, 0);
}

TEST(SoftExtended, RoundingToTheNearestInteger)
{
    const struct {
        double V;
        std::int64_t Expected;
    } Cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-2.5, -2}, {3.5, 4}, {0.75, 1}, {0.4999999999999999, 0}, {-0.5, 0},
                 {254.50000000000003, 255}, {0x1p62 + 0x1p10, 0x4000000000000400}, {-0x1p62, -0x4000000000000000},
                 {0x1p63, INT64_MIN}, {1e300, INT64_MIN}, {std::numeric_limits<double>::quiet_NaN(), INT64_MIN}};
    for (const auto& C : Cases)
        EXPECT_EQ(TSoftExtended(C.V).RoundToInt64(), C.Expected) << C.V;
    // One unit of the 64th bit either side of 254.5 (2^-56 there) decides; half a unit is lost in
    // the sum, which leaves the tie, and the tie goes to even.
    EXPECT_EQ((TSoftExtended(254.5) - TSoftExtended(0x1p-56)).RoundToInt64(), 254);
    EXPECT_EQ((TSoftExtended(254.5) + TSoftExtended(0x1p-56)).RoundToInt64(), 255);
    EXPECT_EQ((TSoftExtended(254.5) + TSoftExtended(0x1p-57)).RoundToInt64(), 254);
}

// The whole product of two 64-bit words, which WebAssembly forms from 32-bit halves, against the
// compiler's own 128-bit multiply: at the carries between the halves and at random.
TEST(BitPrimitives, WideProductsAreWhole)
{
    const auto Product = [](std::uint64_t A, std::uint64_t B) {
        const TUInt128 P = MultiplyWide(A, B);
        return std::pair{std::uint64_t(P >> 64), std::uint64_t(P)};
    };
    constexpr std::uint64_t Max = ~std::uint64_t(0);
    EXPECT_EQ(Product(Max, Max), std::pair(Max - 1, std::uint64_t(1)));
    EXPECT_EQ(Product(Max, 1), std::pair(std::uint64_t(0), Max));
    EXPECT_EQ(Product(0x100000000u, 0x100000000u), std::pair(std::uint64_t(1), std::uint64_t(0)));
    EXPECT_EQ(Product(0xFFFFFFFFu, 0x100000001u), std::pair(std::uint64_t(0), std::uint64_t(0xFFFFFFFFFFFFFFFFu)));
    EXPECT_EQ(Product(0xFFFFFFFF00000000u, 0xFFFFFFFF00000000u),
              std::pair(std::uint64_t(0xFFFFFFFE00000001u), std::uint64_t(0)));
    std::mt19937_64 Random(20261219);
    int Mismatches = 0;
    for (int I = 0; I < 100000; ++I) {
        // Words with long runs of ones or zeros in either half as well as plain random ones.
        const std::uint64_t A = Random() >> (Random() % 64), B = Random() | (Random() % 2 ? 0xFFFFFFFFu : 0);
        Mismatches += MultiplyWide(A, B) != TUInt128(A) * B;
    }
    EXPECT_EQ(Mismatches, 0);
}

}  // namespace
