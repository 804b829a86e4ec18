// The optimised resampling against the plain per-pixel algorithm, byte for byte, over many
// parameter sets: the program's own, random ones, and the awkward ones (ties, edges, extremes).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "tests/support/PlainPreview.h"
#include "resampling/RenderPreview.h"
#include "geometry/TrackBarValues.h"

using namespace Affine;

namespace {

struct TCase {
    TPointEx Center;
    double MoveX, MoveY, Angle, Scale;
    int SourceWidth, SourceHeight;
    TRect Bounds;
    int Width, Height;
};

class TEquivalence {
public:
    explicit TEquivalence(unsigned Seed) : FRandom(Seed) {}

    // Renders one case both ways over a random background and compares every byte.
    ::testing::AssertionResult Check(const TCase& Case)
    {
        std::vector<std::uint8_t> Source(std::size_t(Case.SourceWidth) * Case.SourceHeight);
        for (auto& Byte : Source) Byte = std::uint8_t(FRandom());
        const TConstGreyRaster SourceView{Source.data(), Case.SourceWidth, Case.SourceHeight, Case.SourceWidth};
        std::vector<std::uint8_t> Fast(std::size_t(Case.Width) * Case.Height);
        for (auto& Byte : Fast) Byte = std::uint8_t(FRandom());
        std::vector<std::uint8_t> Plain = Fast;

        TRotatePoints R;
        R.SetPoints({Case.Center});
        R.CalcCenter();
        R.FMoveX = Case.MoveX;
        R.FMoveY = Case.MoveY;
        R.FAngle = Case.Angle;
        R.FScale = Case.Scale;
        RenderPreview(R, SourceView, Case.Bounds, {Fast.data(), Case.Width, Case.Height, Case.Width},
                      Case.Width, Case.Height);
        PlainRenderPreview(R, SourceView, Case.Bounds, {Plain.data(), Case.Width, Case.Height, Case.Width},
                           Case.Width, Case.Height);
        for (std::size_t i = 0; i < Fast.size(); ++i)
            if (Fast[i] != Plain[i])
                return ::testing::AssertionFailure()
                       << "pixel " << i % Case.Width << "," << i / Case.Width << ": " << int(Fast[i])
                       << " instead of " << int(Plain[i]) << " (move " << Case.MoveX << "," << Case.MoveY
                       << " angle " << Case.Angle << " scale " << Case.Scale << " centre "
                       << Case.Center.X << "," << Case.Center.Y << ")";
        return ::testing::AssertionSuccess();
    }

    std::mt19937& Random() { return FRandom; }

private:
    std::mt19937 FRandom;
};

TCase ProgramCase(int MoveX, int MoveY, int Degrees, int Tenths)
{
    return {{32, 32}, double(MoveX), double(MoveY), AngleFromPosition(Degrees),
            ScaleFromPosition(Tenths), 360, 480, {0, 0, 360, 480}, 64, 64};
}

TEST(PreviewEquivalence, TrackBarPositions)
{
    TEquivalence E(1);
    std::uniform_int_distribution<int> X(0, 360), Y(0, 480), Degrees(0, 360), Tenths(1, 100);
    for (int i = 0; i < 600; ++i)
        ASSERT_TRUE(E.Check(ProgramCase(X(E.Random()), Y(E.Random()), Degrees(E.Random()), Tenths(E.Random()))));
}

TEST(PreviewEquivalence, TiesAndQuarterTurns)
{
    // Half scales and quarter turns put many positions on halves and on whole numbers.
    TEquivalence E(2);
    for (const int Degrees : {0, 45, 90, 135, 180, 270, 360})
        for (const int Tenths : {1, 5, 10, 15, 20, 25, 50, 100})
            for (const int Move : {0, 1, 148, 300})
                ASSERT_TRUE(E.Check(ProgramCase(Move, Move + 100, Degrees, Tenths)));
}

TEST(PreviewEquivalence, EdgesOfThePicture)
{
    // Positions across the first and last columns and rows, and the fringe left of and above them.
    TEquivalence E(3);
    for (const int Tenths : {3, 7, 10, 13})
        for (const int Degrees : {0, 1, 33, 89, 90, 91})
            for (const auto& [X, Y] : {std::pair{-32, -32}, std::pair{-31, 200}, std::pair{300, 420},
                                      std::pair{327, 447}, std::pair{330, 208}, std::pair{360, 480}})
                ASSERT_TRUE(E.Check(ProgramCase(X, Y, Degrees, Tenths)));
}

TEST(PreviewEquivalence, RandomReals)
{
    TEquivalence E(4);
    std::uniform_real_distribution<double> Move(-80, 420), Angle(-7, 7), Scale(-3, 12), Centre(-40, 100);
    std::uniform_int_distribution<int> Size(1, 90), Edge(-10, 100);
    for (int i = 0; i < 1500; ++i) {
        TCase Case{{Centre(E.Random()), Centre(E.Random())}, Move(E.Random()), Move(E.Random()),
                   Angle(E.Random()), Scale(E.Random()), 0, 0, {}, 0, 0};
        Case.SourceWidth = Size(E.Random()) * 4;
        Case.SourceHeight = Size(E.Random()) * 5;
        Case.Bounds = {Edge(E.Random()), Edge(E.Random()), Edge(E.Random()) * 4, Edge(E.Random()) * 5};
        Case.Width = Size(E.Random());
        Case.Height = Size(E.Random());
        if (i % 3 == 0) {  // the whole picture, moved onto it
            Case.Bounds = {0, 0, Case.SourceWidth, Case.SourceHeight};
            Case.MoveX = std::uniform_real_distribution<double>(-20, Case.SourceWidth)(E.Random());
            Case.MoveY = std::uniform_real_distribution<double>(-20, Case.SourceHeight)(E.Random());
        }
        ASSERT_TRUE(E.Check(Case)) << "case " << i;
    }
}

TEST(PreviewEquivalence, ExtremeParameters)
{
    TEquivalence E(5);
    const double Inf = std::numeric_limits<double>::infinity(), Nan = std::nan("");
    const double Huge = 1e300, Tiny = 1e-300;
    const double Values[] = {0, -0.0, Tiny, -Tiny, 1e-9, 0.5, 1, 1e7, 3e9, Huge, -Huge, Inf, -Inf, Nan};
    for (const double V : Values) {
        TCase Base = ProgramCase(148, 208, 37, 17);
        for (double TCase::*Field : {&TCase::MoveX, &TCase::MoveY, &TCase::Angle, &TCase::Scale}) {
            TCase Case = Base;
            Case.*Field = V;
            ASSERT_TRUE(E.Check(Case));
        }
        TCase Centred = Base;
        Centred.Center = {V, 32};
        ASSERT_TRUE(E.Check(Centred));
    }
}

}  // namespace

namespace {

// Fast-path cells whose 255 - v lies just off a half, 2^-12 down to 2^-24 away (found by a search
// over bytes and positions, with a quad-precision value of v). The single-precision pass errs by
// up to some 2^-15 on such cells, so narrowing its decision band, or the double one, far enough to
// change a byte fails here. See docs/exactness.md.
struct TNearHalfCell {
    int Below;            // 255 - v lies about 2^-Below from a half
    std::uint8_t A, B, C, D;
    double X, Y;          // where the one preview pixel lands: cell (10, 10)
    int Expected;
};

void PrintTo(const TNearHalfCell& C, std::ostream* Out)
{
    *Out << "cell " << int(C.A) << "/" << int(C.B) << "/" << int(C.C) << "/" << int(C.D) << " at ("
         << C.X << ", " << C.Y << ")";
}

class NearHalfCellTest : public testing::TestWithParam<TNearHalfCell> {};

TEST_P(NearHalfCellTest, FastPathMatchesThePlainAlgorithm)
{
    const TNearHalfCell& C = GetParam();
    std::vector<std::uint8_t> Source(16 * 16, 0);
    Source[10 * 16 + 10] = C.A;
    Source[10 * 16 + 11] = C.B;
    Source[11 * 16 + 10] = C.C;
    Source[11 * 16 + 11] = C.D;
    TRotatePoints R;  // centre (0, 0), identity: the pixel lands on the translation
    R.FMoveX = C.X;
    R.FMoveY = C.Y;
    std::uint8_t Fast = 0, Plain = 0;
    RenderPreview(R, {Source.data(), 16, 16, 16}, {0, 0, 16, 16}, {&Fast, 1, 1, 1}, 1, 1);
    PlainRenderPreview(R, {Source.data(), 16, 16, 16}, {0, 0, 16, 16}, {&Plain, 1, 1, 1}, 1, 1);
    EXPECT_EQ(Plain, C.Expected);
    EXPECT_EQ(Fast, Plain);
}

INSTANTIATE_TEST_SUITE_P(Cells, NearHalfCellTest, testing::Values(
    TNearHalfCell{12, 186, 121, 253, 34, 10.521340475728511, 10.572962268111876, 110},
    TNearHalfCell{13, 20, 187, 82, 153, 10.467662983584315, 10.432661999115627, 149},
    TNearHalfCell{14, 226, 137, 63, 79, 10.486321913613086, 10.412890656528642, 119},
    TNearHalfCell{15, 2, 168, 32, 199, 10.080032563713472, 10.672025998082569, 220},
    TNearHalfCell{16, 228, 116, 75, 39, 10.434660425299247, 10.523632932095721, 139},
    TNearHalfCell{17, 68, 15, 47, 251, 10.054015575799337, 10.79195970969665, 195},
    TNearHalfCell{18, 44, 1, 242, 97, 10.579917891023795, 10.961022936117562, 102},
    TNearHalfCell{19, 30, 250, 231, 21, 10.104318274398503, 10.983392390787683, 49},
    TNearHalfCell{20, 70, 188, 252, 184, 10.013161001728859, 10.963213716018302, 11},
    TNearHalfCell{20, 148, 4, 7, 228, 10.877645876848618, 10.846885113554274, 81},
    TNearHalfCell{21, 165, 29, 17, 227, 10.912247104541512, 10.975710133621821, 51},
    TNearHalfCell{22, 164, 56, 100, 246, 10.945691505181259, 10.815153705824791, 50},
    TNearHalfCell{23, 51, 15, 82, 248, 10.574890393003884, 10.925698605519049, 88},
    TNearHalfCell{24, 71, 37, 255, 232, 10.08068152470053, 10.88834115214522, 22}),
    [](const auto& Info) {
        return "TwoToMinus" + std::to_string(Info.param.Below) + "Off" + std::to_string(Info.param.Expected);
    });

}  // namespace
