/*
 * Checks the geometry against small hand-worked figures: single-point arithmetic, truncation to
 * integer points, the batch transformer, polygon drawing and the text for track bar positions. The
 * transformer tests follow one path: points are loaded, CalcCenter fixes the pivot, the public
 * angle, scale and move fields are set, Transform fills the real and integer results, and Draw
 * sends the integer ones to a canvas that records its calls. Each of those steps is explicit, so
 * several tests skip or reorder one to pin down what stays unchanged. Results are compared exactly
 * wherever the arithmetic allows it, and within a tolerance where sine and cosine leave rounding
 * residue.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "geometry/PointEx.h"
#include "geometry/RotatePoints.h"
#include "geometry/TrackBarRoles.h"
#include "tests/support/RecordingCanvas.h"

#include "tests/support/TestNames.h"

using namespace Affine;

namespace {

constexpr double Nan = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
// The one result for NaN, the infinities and values that do not fit 32 bits. It is also a genuine
// coordinate, the lowest one, so a caller cannot tell the two apart from the result alone.
constexpr std::int32_t Indefinite = std::numeric_limits<std::int32_t>::min();

// For rotated points: the double nearest pi/2 has a cosine of about 6e-17 rather than 0, which
// leaves errors near 2e-15 on offsets of 32, far inside the default tolerance.
void ExpectNear(const TPointEx& Actual, const TPointEx& Expected, double Tolerance = 1e-12)
{
    EXPECT_NEAR(Actual.X, Expected.X, Tolerance);
    EXPECT_NEAR(Actual.Y, Expected.Y, Tolerance);
}

struct TruncCase {
    double Value;
    std::int32_t Expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TruncCase; without it a failure would show the case as raw bytes.
void PrintTo(const TruncCase& C, std::ostream* Out) { *Out << C.Value << " -> " << C.Expected; }

class TruncateCoordinateTest : public testing::TestWithParam<TruncCase> {};

TEST_P(TruncateCoordinateTest, TruncatesTowardZeroOrGivesIndefinite)
{
    EXPECT_EQ(TruncateCoordinate(GetParam().Value), GetParam().Expected) << GetParam().Value;
}

// The fraction is dropped before the range matters: 2147483647.9 still fits as 2147483647, while
// 2147483648.0 is one too many. The names made from the values must be unique and hold just
// letters, digits and underscores, or GoogleTest refuses the suite.
INSTANTIATE_TEST_SUITE_P(Values, TruncateCoordinateTest,
    testing::Values(TruncCase{2.9, 2}, TruncCase{-2.9, -2}, TruncCase{-0.5, 0}, TruncCase{0.75, 0},
                    TruncCase{-0.0, 0}, TruncCase{359.999999, 359}, TruncCase{-1.0, -1},
                    TruncCase{2147483647.9, 2147483647}, TruncCase{-2147483648.9, Indefinite},
                    TruncCase{2147483648.0, Indefinite}, TruncCase{-2147483649.0, Indefinite},
                    TruncCase{1e300, Indefinite}, TruncCase{-1e300, Indefinite},
                    TruncCase{Inf, Indefinite}, TruncCase{-Inf, Indefinite},
                    TruncCase{Nan, Indefinite}),
    [](const auto& Info) { return NumberName(Info.param.Value); });

TEST(PointExToPoint, TruncatesEachCoordinate)
{
    EXPECT_EQ(PointExToPoint({2.9, -2.9}), (TPoint{2, -2}));
    EXPECT_EQ(PointExToPoint({-0.5, 0.75}), (TPoint{0, 0}));
    // The coordinates convert independently: a NaN in X leaves Y as an ordinary 3.
    EXPECT_EQ(PointExToPoint({Nan, 3.5}), (TPoint{Indefinite, 3}));
}

TEST(PointExArithmetic, SimpleRoutines)
{
    EXPECT_EQ(PointExZero(), PointEx(0, 0));
    EXPECT_EQ(PointExNeg({1.5, -2}), PointEx(-1.5, 2));
    EXPECT_EQ(PointExAdd({1, 2}, {10, 20}), PointEx(11, 22));
    // Order matters: the second point is taken from the first, so 1 - 10 = -9 and 2 - 20 = -18.
    EXPECT_EQ(PointExSub({1, 2}, {10, 20}), PointEx(-9, -18));
    EXPECT_EQ(PointExOffset({1, 2}, -0.5, 0.5), PointEx(0.5, 2.5));
}

TEST(PointExArithmetic, SumsAreRoundedOnceToDouble)
{
    // 1 + 2^-53 + 2^-105 is closer to 1 + 2^-52 than to 1; a sum first rounded to extended lands on
    // the halfway point and then ties to even, down to 1. This is the x87 result being reproduced.
    const double A = 1.0;
    // The double just above 2^-53. Plain double addition would give 1 + 2^-52, so the expected 1.0
    // fails as soon as the sum no longer passes through extended precision.
    const double B = std::ldexp(1.0, -53) + std::ldexp(1.0, -105);
    EXPECT_EQ(PointExAdd({A, 0}, {B, 0}).X, 1.0);
}

// With Y growing downwards, a quarter turn takes an offset (dx, dy) from the centre to (-dy, dx).
// For (64, 0) the offset (32, -32) becomes (32, 32), which lands on (64, 64).
TEST(PointExRotate, QuarterTurnIsClockwiseOnScreen)
{
    const TPointEx C{32, 32};
    const double HalfPi = std::numbers::pi / 2;
    ExpectNear(PointExRotate({64, 32}, C, HalfPi), {32, 64});
    ExpectNear(PointExRotate({64, 0}, C, HalfPi), {64, 64});
    ExpectNear(PointExRotate({0, 0}, C, HalfPi), {64, 0});
}

// Exact equality is fair here: cos 0 is 1 and sin 0 is 0, and taking off and adding back a small
// whole centre loses nothing.
TEST(PointExRotate, ZeroAngleKeepsIntegerPointsExactly)
{
    for (const TPointEx P : {TPointEx{0, 0}, TPointEx{64, 64}, TPointEx{-7, 300}, TPointEx{359, 479}})
        EXPECT_EQ(PointExRotate(P, {32, 32}, 0.0), P);
}

struct ScaleCase {
    double Factor;
    TPointEx Expected;
};

void PrintTo(const ScaleCase& C, std::ostream* Out)
{
    *Out << "factor " << C.Factor << " -> (" << C.Expected.X << ", " << C.Expected.Y << ")";
}

class PointExScaleTest : public testing::TestWithParam<ScaleCase> {};

TEST_P(PointExScaleTest, ScalesAboutTheCentre)
{
    // The offset from the centre is multiplied and the centre added back: (0 - 32) * 2 + 32 = -32.
    // Factor 0 collapses the point onto the centre, and -1 mirrors it to (64, 64).
    EXPECT_EQ(PointExScale({0, 0}, {32, 32}, GetParam().Factor), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Factors, PointExScaleTest,
    testing::Values(ScaleCase{2, {-32, -32}}, ScaleCase{0.5, {16, 16}}, ScaleCase{0, {32, 32}},
                    ScaleCase{-1, {64, 64}}),
    [](const auto& Info) { return "By" + NumberName(Info.param.Factor); });

TEST(PointExInPlace, ArgumentAndResultHoldTheNewPoint)
{
    TPointEx P{1, 2};
    EXPECT_EQ(OffsetPointEx(P, 3, 4), PointEx(4, 6));
    EXPECT_EQ(P, PointEx(4, 6));

    // Both new coordinates must be worked out from the old point. Storing X before computing Y
    // would turn a half-updated point and break the match with PointExRotate.
    TPointEx Q{64, 32};
    const TPointEx Rotated = RotatePointEx(Q, {32, 32}, 1.0);
    EXPECT_EQ(Q, Rotated);
    EXPECT_EQ(Rotated, PointExRotate({64, 32}, {32, 32}, 1.0));

    TPointEx S{0, 0};
    EXPECT_EQ(ScalePointEx(S, {32, 32}, 2), PointEx(-32, -32));
    EXPECT_EQ(S, PointEx(-32, -32));
}

TEST(PointExCentroid, MeanPoint)
{
    EXPECT_EQ(PointExCentroid(RectToPointExArray({0, 0, 64, 64})), PointEx(32, 32));
    EXPECT_EQ(PointExCentroid({{3.25, -7}}), PointEx(3.25, -7));
    // No points means no mean; the result is the origin instead of a division by zero.
    EXPECT_EQ(PointExCentroid({}), PointEx(0, 0));
    EXPECT_EQ(PointExCentroid({{0, 0}, {1, 0}, {0, 1}}), PointEx(1.0 / 3, 1.0 / 3));
}

TEST(RectToPointExArray, CornersCounterClockwiseFromTopLeft)
{
    // The order is top left, bottom left, bottom right, top right, and the transformer tests index
    // their results by it. Right and bottom are used as given, not reduced by one.
    EXPECT_EQ(RectToPointExArray({0, 0, 64, 64}),
              (TPointExArray{{0, 0}, {0, 64}, {64, 64}, {64, 0}}));
    EXPECT_EQ(RectToPointExArray({-3, 5, 7, 11}),
              (TPointExArray{{-3, 5}, {-3, 11}, {7, 11}, {7, 5}}));
}

class RotatePointsTest : public testing::Test {
protected:
    // SetRect leaves the centre alone, so without CalcCenter the square would turn and scale about
    // the origin instead of (32, 32).
    void LoadSquare()
    {
        R.SetRect({0, 0, 64, 64});
        R.CalcCenter();
    }
    TRotatePoints R;
};

TEST_F(RotatePointsTest, NewObjectIsTheIdentity)
{
    EXPECT_EQ(R.Count(), 0);
    EXPECT_TRUE(R.Points().empty());
    EXPECT_EQ(R.Center(), PointEx(0, 0));
    EXPECT_EQ(R.FScale, 1.0);
    for (const TPointEx P : {TPointEx{0, 0}, TPointEx{63, 17}, TPointEx{-5, 400}})
        EXPECT_EQ(R.TransformPoint(P), P);
}

TEST_F(RotatePointsTest, SetRectThenCalcCenter)
{
    LoadSquare();
    EXPECT_EQ(R.Count(), 4);
    EXPECT_EQ(R.Points(), (TPointExArray{{0, 0}, {0, 64}, {64, 64}, {64, 0}}));
    EXPECT_EQ(R.IntPoints(), (TPointArray{{0, 0}, {0, 64}, {64, 64}, {64, 0}}));
    // The result arrays get their size on loading, before any Transform has run.
    EXPECT_EQ(R.Results().size(), 4u);
    EXPECT_EQ(R.IntResults().size(), 4u);
    EXPECT_EQ(R.Center(), PointEx(32, 32));
}

TEST_F(RotatePointsTest, ScaleThenTranslate)
{
    LoadSquare();
    R.FScale = 2;
    R.FMoveX = 10;
    R.FMoveY = 20;
    R.Transform();
    // Scaling about the centre comes first and the move is added unscaled: X is (0 - 32) * 2 + 32
    // + 10 = -22. Moving first would give (10 - 32) * 2 + 32 = -12.
    EXPECT_EQ(R.Results(), (TPointExArray{{-22, -12}, {-22, 116}, {106, 116}, {106, -12}}));
    EXPECT_EQ(R.IntResults(), (TPointArray{{-22, -12}, {-22, 116}, {106, 116}, {106, -12}}));
}

TEST_F(RotatePointsTest, IntegerResultsTruncateTowardZero)
{
    LoadSquare();
    R.FMoveX = -0.5;
    R.FMoveY = 0.5;
    R.Transform();
    EXPECT_EQ(R.Results()[0], PointEx(-0.5, 0.5));
    // Rounding down would give -1 for X here, and rounding to nearest would give 64 for the 63.5
    // below.
    EXPECT_EQ(R.IntResults()[0], (TPoint{0, 0}));
    EXPECT_EQ(R.Results()[2], PointEx(63.5, 64.5));
    EXPECT_EQ(R.IntResults()[2], (TPoint{63, 64}));
}

TEST_F(RotatePointsTest, QuarterTurnMovesEachCornerToTheNextClockwise)
{
    LoadSquare();
    R.FAngle = std::numbers::pi / 2;
    R.Transform();
    const TPointExArray Expected{{64, 0}, {0, 0}, {0, 64}, {64, 64}};
    for (int i = 0; i < 4; ++i) {
        ExpectNear(R.Results()[i], Expected[i]);
        const TPointEx& Result = R.Results()[i];
        // Compared with the truncated real result, not with Expected: a corner computed as
        // slightly less than 64 truncates to 63, which is correct behaviour.
        EXPECT_EQ(R.IntResults()[i], (TPoint{int(std::trunc(Result.X)), int(std::trunc(Result.Y))}));
    }
}

TEST_F(RotatePointsTest, RotatesAboutTheCentreInForceWhenCalled)
{
    R.SetRect({0, 0, 64, 64});
    R.FAngle = std::numbers::pi;
    ExpectNear(R.TransformPoint({10, 20}), {-10, -20});  // about (0, 0): no centre computed yet
    R.CalcCenter();
    // Half a turn about (32, 32) takes (x, y) to (64 - x, 64 - y), hence (54, 44).
    ExpectNear(R.TransformPoint({10, 20}), {54, 44});
    R.SetRect({100, 100, 110, 110});  // loading does not move the centre
    ExpectNear(R.TransformPoint({10, 20}), {54, 44});
}

TEST_F(RotatePointsTest, ReloadingResizesEveryArray)
{
    const TPointExArray Six{{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6.5, 6.5}};
    R.SetPoints(Six);
    R.FMoveX = 1;
    R.Transform();
    R.SetRect({0, 0, 64, 64});
    EXPECT_EQ(R.Count(), 4);
    EXPECT_EQ(R.Results().size(), 4u);
    EXPECT_EQ(R.IntResults().size(), 4u);
    EXPECT_EQ(R.Results()[0], PointEx(2, 1));  // stale until the next Transform

    R.SetPoints(Six);
    EXPECT_EQ(R.Count(), 6);
    EXPECT_EQ(R.IntPoints()[5], (TPoint{6, 6}));
    // Before the shrink to four points this slot held (6, 5), the fifth point moved by 1. Growing
    // again must give zeroed entries, not bring old results back.
    EXPECT_EQ(R.Results()[4], PointEx(0, 0));
    EXPECT_EQ(R.Results()[5], PointEx(0, 0));
    EXPECT_EQ(R.IntResults()[5], (TPoint{0, 0}));
}

TEST_F(RotatePointsTest, CopiesTheCallersPoints)
{
    TPointExArray Mine{{1, 2}};
    R.SetPoints(Mine);
    Mine[0] = {9, 9};
    EXPECT_EQ(R.Points()[0], PointEx(1, 2));
}

TEST_F(RotatePointsTest, EmptySetIsValidAndDrawsNothing)
{
    // Loading the square first gives the empty set something to clear and a centre of (32, 32)
    // that CalcCenter has to bring back to the origin.
    LoadSquare();
    R.SetPoints({});
    EXPECT_EQ(R.Count(), 0);
    EXPECT_TRUE(R.Points().empty() && R.IntPoints().empty() && R.Results().empty() &&
                R.IntResults().empty());
    R.Transform();
    R.CalcCenter();
    EXPECT_EQ(R.Center(), PointEx(0, 0));
    TRecordingCanvas Canvas;
    R.Draw(Canvas, false);
    R.Draw(Canvas, true);
    EXPECT_TRUE(Canvas.Calls.empty());
}

TEST(DrawPolygon, BothModesCloseTheOutlineAndRestoreTheBrush)
{
    const TPointArray Square{{1, 2}, {1, 9}, {8, 9}, {8, 2}};
    // Starting from both styles shows that each mode sets the brush it needs and then puts back
    // the earlier one; with a single start, one mode could pass by coincidence.
    for (const TBrushStyle Before : {TBrushStyle::bsSolid, TBrushStyle::bsClear}) {
        TRecordingCanvas Canvas;
        Canvas.Style = Before;
        // True selects Polyline, which does not join its ends, so the first point is repeated as a
        // fifth. Polygon closes itself and gets the four points unchanged, with a clear brush so
        // that the inside is not filled.
        DrawPolygon(Canvas, Square, true);
        DrawPolygon(Canvas, Square, false);
        ASSERT_EQ(Canvas.Calls.size(), 2u);
        EXPECT_EQ(Canvas.Calls[0].Kind, TRecordingCanvas::TKind::Polyline);
        EXPECT_EQ(Canvas.Calls[0].Style, TBrushStyle::bsSolid);
        EXPECT_EQ(Canvas.Calls[0].Points, (TPointArray{{1, 2}, {1, 9}, {8, 9}, {8, 2}, {1, 2}}));
        EXPECT_EQ(Canvas.Calls[1].Kind, TRecordingCanvas::TKind::Polygon);
        EXPECT_EQ(Canvas.Calls[1].Style, TBrushStyle::bsClear);
        EXPECT_EQ(Canvas.Calls[1].Points, Square);
        EXPECT_EQ(Canvas.Style, Before);
    }
}

TEST_F(RotatePointsTest, DrawUsesTheLastTransformAsItStands)
{
    LoadSquare();
    R.FMoveX = 5;
    R.Transform();
    R.FMoveX = 100;  // written after Transform: not drawn
    TRecordingCanvas Canvas;
    R.Draw(Canvas, false);
    ASSERT_EQ(Canvas.Calls.size(), 1u);
    // X is 0 + 5 and 64 + 5. Had Draw recomputed the points, the later move would show as 100 and
    // 164.
    EXPECT_EQ(Canvas.Calls[0].Points, (TPointArray{{5, 0}, {5, 64}, {69, 64}, {69, 0}}));
}

struct TValueTextCase {
    const char* Name;
    TParameter Parameter;
    int Position;
    const char* Separator;
    const char* Expected;
};

class ValueTextTest : public testing::TestWithParam<TValueTextCase> {};

TEST_P(ValueTextTest, IsTheDecimalPositionOrTheScaleInTheDescribedPattern)
{
    EXPECT_EQ(ValueText(GetParam().Parameter, GetParam().Position, GetParam().Separator), GetParam().Expected);
}

// Moves and angles print the position as it is and ignore the separator. Scale positions count
// tenths and print with two decimals: 25 is 2.5, shown as 2.50, and 1 is shown as 0.10.
INSTANTIATE_TEST_SUITE_P(Labels, ValueTextTest, testing::Values(
    TValueTextCase{"TranslationZero", TParameter::MoveX, 0, ".", "0"},
    TValueTextCase{"TranslationStart", TParameter::MoveX, 148, ".", "148"},
    TValueTextCase{"TranslationYEnd", TParameter::MoveY, 480, ",", "480"},
    TValueTextCase{"AngleInDegrees", TParameter::Angle, 360, ".", "360"},
    TValueTextCase{"ScaleLowest", TParameter::Scale, 1, ".", "0.10"},
    TValueTextCase{"ScaleOne", TParameter::Scale, 10, ".", "1.00"},
    TValueTextCase{"ScaleTwoAndAHalf", TParameter::Scale, 25, ".", "2.50"},
    TValueTextCase{"ScaleHighest", TParameter::Scale, 100, ".", "10.00"},
    TValueTextCase{"ScaleWithAComma", TParameter::Scale, 10, ",", "1,00"},
    TValueTextCase{"ScaleZero", TParameter::Scale, 0, ".", "0.00"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
