// The geometry's results, bit for bit, against an independent model of its arithmetic
// (TX87 in Mpfr.h): one rounding to a double at each store, extended precision in between.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>

#include "geometry/RotatePoints.h"
#include "tests/support/WindowTransformer.h"
#include "tests/support/TestNames.h"
#include "tests/support/ExtendedModel.h"
#include "tests/support/GeometryModel.h"

using namespace Affine;
using namespace Affine::Testing;

namespace {

bool Same(double A, double B) { return std::bit_cast<std::uint64_t>(A) == std::bit_cast<std::uint64_t>(B); }
bool Same(const TPointEx& A, const TPointEx& B) { return Same(A.X, B.X) && Same(A.Y, B.Y); }

std::string Show(const TPointEx& P)
{
    char Text[96];
    std::snprintf(Text, sizeof Text, "(%a, %a)", P.X, P.Y);
    return Text;
}

TEST(GeometryReference, SumsAreRoundedTwice)
{
    // A sum whose two roundings (to 64 bits, then to 53) differ from one: 1 + 2^-53 + 2^-64 is
    // 1 + 2^-53 at 64 bits, a tie at 53 that goes to even (1), while one rounding gives 1 + 2^-52.
    const double A = 1.0, B = 0x1p-53 + 0x1p-64;
    EXPECT_EQ((TX87(A) + TX87(B)).ToDouble(), 1.0);
    EXPECT_EQ(A + B, 1.0 + 0x1p-52);
    EXPECT_EQ(PointExAdd({A, B}, {B, A}), (TPointEx{1.0, 1.0}));
}

// Settings of the window where one skipped or added rounding changes a result: the code must
// give the described one, and the row must tell the two apart.
struct TRoundingCase {
    const char* Name;
    TVariant Fault;
    int Degrees, Tenths, MoveX, MoveY, Corner;
    bool TruncationChanges;  // the fault moves the outline's corner by a pixel
};

void PrintTo(const TRoundingCase& C, std::ostream* Out) { *Out << C.Name; }

class GeometryRoundingTest : public testing::TestWithParam<TRoundingCase> {};

TEST_P(GeometryRoundingTest, CodeGivesTheDescribedRounding)
{
    const TRoundingCase& Case = GetParam();
    TRotatePoints R;
    LoadWindowTransformer(R, {Case.MoveX, Case.MoveY, Case.Degrees, Case.Tenths});
    R.Transform();
    const TModelSinCos SC = ModelSinCos(R.FAngle);
    const TPointEx P = R.Points()[Case.Corner];
    const TPointEx Described = ModelTransform(P, R.Center(), SC, R.FScale, R.FMoveX, R.FMoveY);
    const TPointEx Faulty = ModelTransform(P, R.Center(), SC, R.FScale, R.FMoveX, R.FMoveY, Case.Fault);

    ASSERT_FALSE(Same(Described, Faulty)) << "the row does not tell the two roundings apart";
    EXPECT_EQ(ModelTruncate(Described) != ModelTruncate(Faulty), Case.TruncationChanges);
    EXPECT_TRUE(Same(R.Results()[Case.Corner], Described))
        << Show(R.Results()[Case.Corner]) << " instead of " << Show(Described);
    EXPECT_EQ(R.IntResults()[Case.Corner], ModelTruncate(Described));
}

INSTANTIATE_TEST_SUITE_P(Cases, GeometryRoundingTest,
    testing::Values(
        TRoundingCase{"ScaleProductStoredAt1DegreeScale0_2", TVariant::ScaleProductNotStored, 1, 2, 0, 0, 0, false},
        TRoundingCase{"ScaleProductStoredAt1DegreeScale0_3", TVariant::ScaleProductNotStored, 1, 3, 0, 0, 0, false},
        TRoundingCase{"RotationSumsRoundedOnceAt45DegreesScale0_6", TVariant::RotationProductsStored, 45, 6, 0, 0, 0, true},
        TRoundingCase{"RotationSumsRoundedOnceAt45DegreesScale0_6Right", TVariant::RotationProductsStored, 45, 6, 0, 0, 3, true},
        TRoundingCase{"RotationSumsRoundedOnceAt45DegreesScale0_7", TVariant::RotationProductsStored, 45, 7, 0, 0, 0, true}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The whole track-bar grid with the window's centre: every angle, every scale, translations at
// the picture's corners and middle; the four corners of the square and a spread of preview pixels.
TEST(GeometryReference, TransformPointMatchesOverTheTrackBarGrid)
{
    TRotatePoints R;
    R.SetRect({0, 0, 64, 64});
    R.CalcCenter();
    const TPointEx C = R.Center();
    const TPointEx Points[] = {{0, 0}, {0, 64}, {64, 64}, {64, 0}, {17, 45}, {63, 1}, {31, 33}};
    const TPointEx Moves[] = {{0, 0}, {148, 208}, {328, 448}, {17, 391}};
    int Mismatches = 0;
    for (int Degrees = 0; Degrees <= 360; ++Degrees) {
        R.FAngle = AngleFromPosition(Degrees);
        const TSinCos SC = SinCosEx(R.FAngle);
        const TModelSinCos Model = ModelSinCos(R.FAngle);
        for (int Tenths = 1; Tenths <= 100; ++Tenths) {
            R.FScale = ScaleFromPosition(Tenths);
            for (const TPointEx& Move : Moves) {
                R.FMoveX = Move.X;
                R.FMoveY = Move.Y;
                R.Transform();
                for (const TPointEx& P : Points) {
                    const TPointEx Expected = ModelTransform(P, C, Model, R.FScale, Move.X, Move.Y);
                    const bool Corner = &P < Points + 4;
                    const bool Match = Same(R.TransformPoint(P), Expected) && Same(R.TransformPoint(P, SC), Expected) &&
                                       (!Corner || R.IntResults()[&P - Points] == ModelTruncate(Expected));
                    if (!Match && ++Mismatches <= 5)
                        ADD_FAILURE() << "angle " << Degrees << ", scale " << Tenths << " tenths, translation ("
                                      << Move.X << ", " << Move.Y << "), point " << Show(P) << ": "
                                      << Show(R.TransformPoint(P)) << " instead of " << Show(Expected);
                }
            }
        }
    }
    EXPECT_EQ(Mismatches, 0);
}

// Each routine on its own, with points, centres, angles and factors drawn at random.
TEST(GeometryReference, RoutinesMatchOnRandomArguments)
{
    std::mt19937_64 Random(20261214);
    std::uniform_real_distribution<double> Coordinate(-600, 600), Angle(-7, 7), Factor(-12, 12);
    int Mismatches = 0;
    for (int I = 0; I < 50000; ++I) {
        const TPointEx P{Coordinate(Random), Coordinate(Random)}, C{Coordinate(Random), Coordinate(Random)};
        const double Theta = Angle(Random), S = Factor(Random);
        const TModelSinCos Model = ModelSinCos(Theta);
        const bool Match = Same(PointExRotate(P, C, Theta), ModelRotate(P, C, Model)) &&
                           Same(RotateDelta(P, SinCosEx(Theta)), ModelRotateDelta(P, Model)) &&
                           Same(PointExScale(P, C, S), ModelScale(P, C, S)) && Same(PointExAdd(P, C), ModelAdd(P, C)) &&
                           Same(PointExSub(P, C), ModelSub(P, C));
        if (!Match && ++Mismatches <= 5)
            ADD_FAILURE() << "P " << Show(P) << ", C " << Show(C) << ", angle " << Theta << ", factor " << S;
    }
    EXPECT_EQ(Mismatches, 0);
}

// The integer form of the extended arithmetic (used where long double is another format) against
// the MPFR model, on every processor: random chains of the four operations, each result exact.
TEST(GeometryReference, SoftExtendedMatchesTheModel)
{
    std::mt19937_64 Random(64);
    std::uniform_int_distribution<int> Op(0, 3), Exponent(-40, 40);
    std::uniform_real_distribution<double> Unit(-2, 2);
    int Mismatches = 0;
    for (int Chain = 0; Chain < 5000; ++Chain) {
        const double First = std::ldexp(Unit(Random), Exponent(Random));
        TSoftExtended S(First);
        TX87 M(First);
        for (int Step = 0; Step < 10; ++Step) {
            const double D = std::ldexp(Unit(Random), Exponent(Random));
            switch (Op(Random)) {
            case 0: S = S + D; M = M + TX87(D); break;
            case 1: S = S - D; M = M - TX87(D); break;
            case 2: S = S * D; M = M * TX87(D); break;
            default: S = S / D; M = M / TX87(D); break;
            }
            if (!(ToModel(S) == M) || !Same(S.ToDouble(), M.ToDouble())) {
                if (++Mismatches <= 5)
                    ADD_FAILURE() << "chain " << Chain << " step " << Step;
                break;
            }
        }
    }
    EXPECT_EQ(Mismatches, 0);
}

}  // namespace
