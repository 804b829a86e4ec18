// The track bars under the mouse and the finger: a press anywhere inside one, tick marks included,
// pages towards the pointer or grabs the thumb, as a native track bar does.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPointingDevice>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/FormUnderTest.h"
#include "window/TrackBar.h"

using namespace Affine;

namespace {

struct TPointerCase {
    const char* Name;
    TTrackBar* const TFormUnderTest::*TrackBar;
    int Start;  // a position with room for a page and a drag on either side
};

void PrintTo(const TPointerCase& C, std::ostream* Out) { *Out << C.Name; }

class TrackBarPointerTest : public testing::TestWithParam<TPointerCase> {
protected:
    void SetUp() override
    {
        Form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
        Bar = Form.*GetParam().TrackBar;
        Bar->setValue(GetParam().Start);
    }
    QRect Thumb() const { return SubControl(QStyle::SC_SliderHandle); }
    // The position a thumb grabbed at Start and moved DX pixels stands for: its travel is the groove
    // less its own width, and every pixel of it a share of the range.
    int PointerPosition(int Start, int DX) const
    {
        const int Span = SubControl(QStyle::SC_SliderGroove).width() - Thumb().width();
        const int Pixel = QStyle::sliderPositionFromValue(Bar->minimum(), Bar->maximum(), Start, Span) + DX;
        return QStyle::sliderValueFromPosition(Bar->minimum(), Bar->maximum(), Pixel, Span);
    }
    QRect SubControl(QStyle::SubControl Part) const
    {
        QStyleOptionSlider Option;
        Option.initFrom(Bar);
        Option.orientation = Bar->orientation();
        Option.minimum = Bar->minimum();
        Option.maximum = Bar->maximum();
        Option.sliderPosition = Option.sliderValue = Bar->value();
        Option.tickPosition = Bar->tickPosition();
        Option.tickInterval = Bar->tickInterval();
        Option.subControls = QStyle::SC_All;
        return Bar->style()->subControlRect(QStyle::CC_Slider, &Option, Part, Bar);
    }
    // A press and release at (X, Row): the position it leaves and how often the handler ran.
    std::pair<int, int> Click(int X, int Row)
    {
        Bar->setValue(GetParam().Start);
        int Changes = 0;
        Bar->OnChange = [&](QObject*) { ++Changes; };
        QTest::mousePress(Bar, Qt::LeftButton, {}, QPoint(X, Row));
        QTest::mouseRelease(Bar, Qt::LeftButton, {}, QPoint(X, Row));
        Bar->OnChange = nullptr;
        return {Bar->value(), Changes};
    }
    // A press on the thumb's column at Row, a move of DX along the track (and to MoveRow across
    // it), then a release there: the position mid-drag, which the release keeps.
    int Drag(int Row, int DX, std::optional<int> MoveRow = {})
    {
        Bar->setValue(GetParam().Start);
        const int X = Thumb().center().x();
        const QPoint To(X + DX, MoveRow.value_or(Row));
        QTest::mousePress(Bar, Qt::LeftButton, {}, QPoint(X, Row));
        QTest::mouseMove(Bar, To);
        const int Value = Bar->value();
        QTest::mouseRelease(Bar, Qt::LeftButton, {}, To);
        EXPECT_EQ(Bar->value(), Value) << "the release moved the thumb";
        EXPECT_FALSE(Bar->isSliderDown());
        return Value;
    }

    TFormUnderTest Form;
    TTrackBar* Bar = nullptr;
};

TEST_P(TrackBarPointerTest, EveryRowPagesTowardsThePointerOrGrabsTheThumb)
{
    const int Start = GetParam().Start;
    const QRect T = Thumb();
    const int Dragged = Drag(T.center().y(), 30);  // along the thumb's middle, where Qt answers anyway
    // The thumb moved with the pointer: to the position 30 pixels further on, within one.
    ASSERT_NEAR(Dragged, PointerPosition(Start, 30), 1);
    for (int Row = 0; Row < Bar->height(); ++Row) {
        SCOPED_TRACE(testing::Message() << "row " << Row);
        EXPECT_EQ(Click(T.left() - 6, Row), std::make_pair(Start - 10, 1)) << "left of the thumb";
        EXPECT_EQ(Click(T.right() + 6, Row), std::make_pair(Start + 10, 1)) << "right of the thumb";
        EXPECT_EQ(Click(T.center().x(), Row).first, Start) << "on the thumb";
        EXPECT_EQ(Drag(Row, 30), Dragged) << "dragging the thumb";
    }
}

TEST_P(TrackBarPointerTest, HeldButtonRepeatsThePageOnTheTickMarks)
{
    // Qt's channel: a page at once, then more after a delay while the button is held.
    std::vector<int> Seen{GetParam().Start};
    QElapsedTimer Clock;
    std::string Times;  // when each change came, for a failure to tell a slow timer from a stop
    Bar->OnChange = [&](QObject*) {
        Seen.push_back(Bar->value());
        Times += " " + std::to_string(Bar->value()) + " at " + std::to_string(Clock.elapsed()) + " ms";
    };
    const QPoint Far(2, Bar->height() - 2);  // the left end, at the bottom of the tick marks
    // A timer beside the slider's: a failure tells a lost repeat from timers that do not fire at all.
    int Ticks = 0;
    QTimer Tick;
    QObject::connect(&Tick, &QTimer::timeout, [&] { ++Ticks; });
    Tick.start(100);
    Clock.start();
    QTest::mousePress(Bar, Qt::LeftButton, {}, Far);
    // Until two repeats have come after the first page, past the first repeat's delay. The wait
    // is long because an emulated run (Wine) can be starved for seconds; it ends when they come.
    const bool Repeated = QTest::qWaitFor([&] { return Seen.size() >= 4; }, 30000);
    QTest::mouseRelease(Bar, Qt::LeftButton, {}, Far);
    Bar->OnChange = nullptr;
    ASSERT_TRUE(Repeated) << "fewer than three pages in " << Clock.elapsed() << " ms:" << Times
                          << " (style " << Bar->style()->name().toStdString()
                          << "; a 100 ms timer beside it fired " << Ticks << " times)";
    for (std::size_t I = 1; I + 1 < Seen.size(); ++I)
        EXPECT_EQ(Seen[I], Seen[I - 1] - 10) << "step " << I;
    EXPECT_LT(Seen.back(), Seen[Seen.size() - 2]);
    EXPECT_EQ(Seen.back(), Bar->value()) << "every step raises the change handler";
}

TEST_P(TrackBarPointerTest, DragFollowsThePointerOutsideTheControl)
{
    const QRect T = Thumb();
    const int Along = Drag(T.center().y(), -25);
    EXPECT_EQ(Drag(T.center().y(), -25, 200), Along) << "far below the control";
    EXPECT_EQ(Drag(T.center().y(), -25, -300), Along) << "far above the control";
    Bar->setValue(GetParam().Start);
    QTest::mousePress(Bar, Qt::LeftButton, {}, T.center());
    QTest::mouseMove(Bar, QPoint(-500, T.center().y()));
    EXPECT_EQ(Bar->value(), Bar->minimum()) << "beyond the control's left end";
    QTest::mouseRelease(Bar, Qt::LeftButton, {}, QPoint(-500, T.center().y()));
    EXPECT_FALSE(Bar->isSliderDown());
}

TEST_P(TrackBarPointerTest, TapPagesAndATouchDragMovesTheThumb)
{
    static QPointingDevice* Screen = QTest::createTouchDevice();
    const int Start = GetParam().Start;
    const QRect T = Thumb();
    const QPoint Below(T.right() + 6, Bar->height() - 2);  // on the tick marks, right of the thumb
    QTest::touchEvent(&Form, Screen).press(0, Bar->mapTo(&Form, Below), &Form);
    QTest::touchEvent(&Form, Screen).release(0, Bar->mapTo(&Form, Below), &Form);
    QApplication::processEvents();
    EXPECT_EQ(Bar->value(), Start + 10) << "a tap beside the thumb";

    // The same drag by the mouse first, then by touch from the same start.
    const int ByMouse = Drag(Thumb().center().y(), 30);
    ASSERT_GT(ByMouse, Start);
    Bar->setValue(Start);
    const QPoint On = Bar->mapTo(&Form, Thumb().center());
    QTest::touchEvent(&Form, Screen).press(0, On, &Form);
    QTest::touchEvent(&Form, Screen).move(0, On + QPoint(30, 0), &Form);
    QTest::touchEvent(&Form, Screen).release(0, On + QPoint(30, 0), &Form);
    QApplication::processEvents();
    EXPECT_EQ(Bar->value(), ByMouse) << "a drag of the thumb by touch";
}

INSTANTIATE_TEST_SUITE_P(TrackBars, TrackBarPointerTest, testing::Values(
    TPointerCase{"TrackBar1", &TFormUnderTest::TrackBar1, 180},
    TPointerCase{"TrackBar2", &TFormUnderTest::TrackBar2, 240},
    TPointerCase{"TrackBar3", &TFormUnderTest::TrackBar3, 180},
    TPointerCase{"TrackBar4", &TFormUnderTest::TrackBar4, 50}),
    [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace

namespace {

// One notch (or a touchpad's equivalent) of a wheel at the middle of the track bar.
void Wheel(QWidget* Bar, QPoint AngleDelta, bool Inverted = false)
{
    const QPointF At = QRectF(Bar->rect()).center();
    QWheelEvent Event(At, Bar->mapToGlobal(At), QPoint(), AngleDelta, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      Inverted);
    QApplication::sendEvent(Bar, &Event);
}

struct TWheelCase {
    const char* Name;
    QPoint AngleDelta;  // in eighths of a degree: 120 is one notch
    bool Inverted;      // the desktop's natural scrolling
    int Steps;          // Qt's convention: three steps a notch, up and right increase
};

void PrintTo(const TWheelCase& C, std::ostream* Out) { *Out << C.Name; }

class TrackBarWheelTest : public testing::TestWithParam<TWheelCase> {};

TEST_P(TrackBarWheelTest, MovesEveryTrackBarAndRaisesTheHandler)
{
    TFormUnderTest Form;
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    for (TTrackBar* Bar : {Form.TrackBar1, Form.TrackBar2, Form.TrackBar3, Form.TrackBar4}) {
        SCOPED_TRACE(Bar->objectName().toStdString());
        Bar->setValue(50);
        int Changes = 0;
        Bar->OnChange = [&](QObject*) { ++Changes; };
        Wheel(Bar, GetParam().AngleDelta, GetParam().Inverted);
        Bar->OnChange = nullptr;
        EXPECT_EQ(Bar->value(), 50 + GetParam().Steps);
        EXPECT_EQ(Changes, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Wheels, TrackBarWheelTest, testing::Values(
    TWheelCase{"NotchUp", {0, 120}, false, 3},
    TWheelCase{"NotchDown", {0, -120}, false, -3},
    TWheelCase{"HorizontalNotchRight", {-120, 0}, false, 3},
    TWheelCase{"HorizontalNotchLeft", {120, 0}, false, -3},
    TWheelCase{"NaturalScrollingUp", {0, 120}, true, -3},
    TWheelCase{"TouchpadThirdOfANotch", {0, 40}, false, 1}),
    [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
