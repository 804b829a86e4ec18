// The optimised resampling against the plain per-pixel algorithm, byte for byte, over many
// parameter sets: the program's own, random ones, and the awkward ones (ties, edges, extremes).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "tests/PlainPreview.h"
#include "window/RenderPreview.h"
#include "window/TrackBarValues.h"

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
