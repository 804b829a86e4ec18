// A thumb dragged for a long time: 100,000 notifications sweeping all four track bars. Memory stays
// flat, and the views at the end are exactly those of a fresh start at the same positions.
#include <gtest/gtest.h>

#include <QSlider>
#include <QTest>

#include <cstdio>
#include <fstream>

#include "tests/support/FormUnderTest.h"
#include "tests/support/ScreenPixels.h"

using namespace Affine;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool MemoryIsMeasurable = false;  // the sanitizer keeps freed memory in quarantine
#else
constexpr bool MemoryIsMeasurable = true;
#endif

long ResidentBytes()
{
    long Pages = 0, Resident = 0;
    std::ifstream("/proc/self/statm") >> Pages >> Resident;
    return Resident * 4096;
}

// Position of track bar Bar at notification Step: a triangle wave over its whole range.
int SweepPosition(QSlider* Bar, long Step)
{
    const int Span = Bar->maximum() - Bar->minimum();
    const long Phase = (Step * 7) % (2 * Span);
    return Bar->minimum() + int(Phase <= Span ? Phase : 2 * Span - Phase);
}

// What the window shows in its source view and its preview.
std::pair<QImage, QImage> ViewsOf(TFormUnderTest& Form)
{
    QApplication::processEvents();
    const QImage Shot = GrabScreen(Form);
    return {ShownBox(Shot, *Form.PaintBox2), ShownBox(Shot, *Form.PaintBox1)};
}

TEST(Endurance, HundredThousandChangesLeaveNoTrace)
{
    constexpr long Changes = 100000;
    TFormUnderTest Form;
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    QSlider* Bars[] = {Form.TrackBar1, Form.TrackBar2, Form.TrackBar3, Form.TrackBar4};

    long AfterWarmUp = 0;
    for (long Step = 0; Step < Changes; ++Step) {
        QSlider* Bar = Bars[Step % 4];
        Bar->setValue(SweepPosition(Bar, Step / 4));
        QApplication::processEvents();
        if (Step == 999)
            AfterWarmUp = ResidentBytes();
    }
    const long AtEnd = ResidentBytes();
    std::printf("resident memory after 1,000 changes: %ld KiB; after %ld: %ld KiB\n",
                AfterWarmUp / 1024, Changes, AtEnd / 1024);
    if (MemoryIsMeasurable) {
        EXPECT_LE(AtEnd - AfterWarmUp, 1L << 20);
    }

    TFormUnderTest Fresh;
    Fresh.move(Form.pos());
    Fresh.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Fresh));
    QSlider* FreshBars[] = {Fresh.TrackBar1, Fresh.TrackBar2, Fresh.TrackBar3, Fresh.TrackBar4};
    for (int i = 0; i < 4; ++i)
        FreshBars[i]->setValue(Bars[i]->value());

    const TRotatePoints& A = *Form.RotatePoints();
    const TRotatePoints& B = *Fresh.RotatePoints();
    EXPECT_EQ(A.FMoveX, B.FMoveX);
    EXPECT_EQ(A.FMoveY, B.FMoveY);
    EXPECT_EQ(A.FAngle, B.FAngle);
    EXPECT_EQ(A.FScale, B.FScale);
    EXPECT_EQ(Form.Label12->text(), Fresh.Label12->text());
    const auto [View, Preview] = ViewsOf(Form);
    ASSERT_EQ(Preview.size(), QSize(64, 64));
    EXPECT_TRUE(std::pair(View, Preview) == ViewsOf(Fresh));
    EXPECT_TRUE(*Form.PreviewBitmap() == *Fresh.PreviewBitmap());
    EXPECT_TRUE(*Form.ViewBitmap() == *Fresh.ViewBitmap());
}

}  // namespace
