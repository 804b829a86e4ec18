// The window as a user meets it, headless: layout, start-up state, track bars and both views.
#include <gtest/gtest.h>

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QAccessible>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QSlider>
#include <QTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

#include "tests/support/WindowTransformer.h"
#include "resampling/RenderPreview.h"
#include "tests/support/FormUnderTest.h"
#include "tests/support/ScreenPixels.h"
#if AFFINE_HAVE_MPFR
#include "tests/support/GeometryModel.h"
#endif
#include "window/Appearance.h"
#include "window/QtRaster.h"

using namespace Affine;

namespace Affine::Testing {
extern double ExpectedScale;  // window_main.cpp
}

namespace {

// The committed picture file, read by Qt: 8 bits a pixel, row 0 at the top.
const QImage& Picture()
{
    static const QImage File(QStringLiteral(AFFINE_SOURCE_DIR "/demo/resources/picture.bmp"));
    return File;
}

// The window with its first paint done, as the user first sees it.
class FormTest : public testing::Test {
protected:
    void SetUp() override
    {
        Form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
        QApplication::processEvents();
    }
    QImage Screen() { return GrabScreen(Form); }
    static QRgb Grey(int V) { return qRgb(V, V, V); }

    TFormUnderTest Form;
};

// Qt's headless platform on Windows reads fonts from one folder of its own and, under Wine here,
// finds none: there the checks of faces and their sizes have nothing to look at. (The real window
// under Wine uses the system's fonts; its screenshots are in the Windows end-to-end test.)
bool HasFonts() { return !QFontDatabase::families().isEmpty(); }

struct TComponent {
    const char* Name;
    const char* Kind;
    int Left, Top, Width, Height;
    const char* Text;  // labels only
    bool Japanese;
};

const TComponent Components[] = {
    {"Image1", "Affine::TImage", 0, 16, 360, 480, nullptr, false},
    {"Label1", "QLabel", 0, 0, 288, 15, "pf8bit GrayScale (Width:360pixels / Height:480pixels)", false},
    {"Label2", "QLabel", 368, 0, 144, 12, "アフィン変換のパラメータ", true},
    {"Label3", "QLabel", 368, 16, 48, 12, "平行移動", true},
    {"Label4", "QLabel", 384, 32, 7, 15, "X", false},
    {"Label5", "QLabel", 384, 80, 7, 15, "Y", false},
    {"Label6", "QLabel", 368, 128, 72, 12, "回転角度(度)", true},
    {"Label7", "QLabel", 368, 200, 36, 12, "拡大率", true},
    {"Label8", "QLabel", 368, 272, 144, -1,  // as tall as its wrapped lines: see its own test
     "左の図で枠に囲まれた範囲の画像を、上で指定したパラメータで変換したもの", true},
    {"PaintBox1", "Affine::TPaintBox", 400, 320, 64, 64, nullptr, false},
    {"Label9", "QLabel", 408, 56, -1, 15, nullptr, false},
    {"Label10", "QLabel", 408, 104, -1, 15, nullptr, false},
    {"Label11", "QLabel", 408, 176, -1, 15, nullptr, false},
    {"Label12", "QLabel", 408, 240, -1, 15, nullptr, false},
    {"PaintBox2", "Affine::TPaintBox", 0, 16, 360, 480, nullptr, false},
    {"TrackBar1", "Affine::TTrackBar", 400, 32, 150, 17, nullptr, false},
    {"TrackBar2", "Affine::TTrackBar", 400, 80, 150, 17, nullptr, false},
    {"TrackBar3", "Affine::TTrackBar", 400, 152, 150, 17, nullptr, false},
    {"TrackBar4", "Affine::TTrackBar", 400, 216, 150, 17, nullptr, false},
};

// Every run of these tests is told the scale it was set up for (window_main.cpp); a run whose
// environment went missing would otherwise repeat scale 1 unnoticed.
TEST_F(FormTest, RunsAtTheScaleItWasSetUpFor)
{
    if (Testing::ExpectedScale == 0)
        GTEST_SKIP() << "started without --expected-scale";
    EXPECT_NEAR(Form.devicePixelRatioF(), Testing::ExpectedScale, 1e-3)  // Qt keeps the factor in 16 bits
        << "with QT_SCALE_FACTOR=" << qgetenv("QT_SCALE_FACTOR").toStdString();
}

TEST_F(FormTest, WindowSettings)
{
    EXPECT_EQ(Form.objectName(), "Form1");
    EXPECT_EQ(Form.windowTitle(), "Form1");
    EXPECT_EQ(Form.size(), QSize(558, 504));  // 550 x 496 plus the 4-pixel band on each side
    // Its size is fixed: the user cannot resize it.
    EXPECT_EQ(Form.minimumSize(), QSize(558, 504));
    EXPECT_EQ(Form.maximumSize(), QSize(558, 504));
    if (QGuiApplication::platformName() != "wayland") {  // there the compositor places windows
        EXPECT_EQ(Form.pos(), QPoint(192, 107));
    }
    if (HasFonts()) {
        EXPECT_EQ(QFontInfo(Form.font()).pixelSize(), 12);
    }
}

TEST_F(FormTest, NineteenComponentsInCreationOrderAndPlace)
{
    const QList<QWidget*> Children = Form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(Children.size(), std::size(Components));
    for (std::size_t i = 0; i < std::size(Components); ++i) {
        const TComponent& C = Components[i];
        SCOPED_TRACE(C.Name);
        QWidget* W = Children[i];
        EXPECT_EQ(W->objectName(), C.Name);  // creation order is stacking order
        EXPECT_STREQ(W->metaObject()->className(), C.Kind);
        EXPECT_EQ(W->pos(), QPoint(C.Left + 4, C.Top + 4));
        if (C.Width >= 0 && C.Height >= 0) {
            EXPECT_EQ(W->size(), QSize(C.Width, C.Height));
        } else if (C.Width >= 0) {
            EXPECT_EQ(W->width(), C.Width);
        }
        if (auto* Label = qobject_cast<QLabel*>(W)) {
            if (C.Text) {
                EXPECT_EQ(Label->text(), QString::fromUtf8(C.Text));
            }
            EXPECT_EQ(Label->font().family(), C.Japanese ? "ＭＳ ゴシック" : "Arial");
            if (HasFonts()) {
                EXPECT_EQ(QFontInfo(Label->font()).pixelSize(), 12);
            }
            EXPECT_EQ(Label->focusPolicy(), Qt::NoFocus);
        }
    }
    EXPECT_FALSE(Form.Image1->isVisible());
    EXPECT_TRUE(Form.Label8->wordWrap());
}

TEST_F(FormTest, CaptionsHaveGlyphsInTheirFaces)
{
    if (!HasFonts())
        GTEST_SKIP() << "no font database to match faces in";
    for (QLabel* Label : {Form.Label1, Form.Label2, Form.Label3, Form.Label6, Form.Label7, Form.Label8}) {
        const QFontMetrics Metrics(Label->font());
        for (const uint Ch : Label->text().toUcs4())
            EXPECT_TRUE(Metrics.inFontUcs4(Ch)) << Label->objectName().toStdString() << " U+" << std::hex << Ch;
    }
    // The faces themselves, not glyphs a merging engine borrows from other fonts: the layout's, or
    // the substitutes that share their metrics.
    const QStringList Japanese = QStringList{QStringLiteral("ＭＳ ゴシック")} + QFont::substitutes(QStringLiteral("ＭＳ ゴシック"));
    const QStringList Latin = QStringList{QStringLiteral("Arial")} + QFont::substitutes(QStringLiteral("Arial"));
    for (QLabel* Label : Form.findChildren<QLabel*>()) {
        const bool IsJapanese = Label->font().family() == QStringLiteral("ＭＳ ゴシック");
        EXPECT_TRUE((IsJapanese ? Japanese : Latin).contains(QFontInfo(Label->font()).family(), Qt::CaseInsensitive))
            << Label->objectName().toStdString() << " shows in " << QFontInfo(Label->font()).family().toStdString();
    }
    // Each line of the explanation fits its 144 pixels: three lines of 12 pixels.
    const QRect Wrapped = QFontMetrics(Form.Label8->font())
                              .boundingRect(QRect(0, 0, 144, 1000), Qt::TextWordWrap, Form.Label8->text());
    EXPECT_LE(Wrapped.width(), 144);
    EXPECT_LE(Wrapped.height(), 3 * 15);
}

// The explanation's three lines are whole: drawn without any clip, as the label lays them out, no
// glyph pixel falls below the label, and the label still ends above the preview.
TEST_F(FormTest, ExplanationShowsItsThreeLinesWhole)
{
    QLabel& Label = *Form.Label8;
    const QRect Text = Label.contentsRect();
    QImage Ink(Text.width(), 4 * Text.height() + 64, QImage::Format_RGB32);
    Ink.fill(Qt::white);
    {
        QPainter Painter(&Ink);
        Painter.setFont(Label.font());
        Painter.setPen(Qt::black);
        Painter.drawText(QRect(QPoint(0, 0), Ink.size()), int(Label.alignment()) | Qt::TextWordWrap, Label.text());
    }
    int Lowest = -1;
    for (int Y = 0; Y < Ink.height(); ++Y)
        for (int X = 0; X < Ink.width(); ++X)
            if (Ink.pixel(X, Y) != qRgb(255, 255, 255))
                Lowest = Y;
    ASSERT_GE(Lowest, 2 * QFontMetrics(Label.font()).lineSpacing());  // three lines were drawn
    EXPECT_LT(Text.top() + Lowest, Label.height());
    EXPECT_EQ(Label.width(), 144);
    EXPECT_LE(Label.geometry().bottom(), Form.PaintBox1->geometry().top() - 1);
}

struct TTrackBarSetting {
    const char* Name;
    int Min, Max, Position;
};

// The layout's track bars, and the table the handlers and the screen-reader names are built from.
TEST_F(FormTest, TrackBarRangesPositionsAndSteps)
{
    const TTrackBarSetting Settings[] = {
        {"TrackBar1", 0, 360, 148}, {"TrackBar2", 0, 480, 208},
        {"TrackBar3", 0, 360, 0},   {"TrackBar4", 1, 100, 10}};
    ASSERT_EQ(std::size(Settings), TrackBarRoles.size());
    for (std::size_t I = 0; I < TrackBarRoles.size(); ++I) {
        const TTrackBarSetting& S = Settings[I];
        SCOPED_TRACE(S.Name);
        auto* T = Form.findChild<QSlider*>(S.Name);
        ASSERT_NE(T, nullptr);
        EXPECT_EQ(T->minimum(), S.Min);
        EXPECT_EQ(T->maximum(), S.Max);
        EXPECT_EQ(T->value(), S.Position);
        EXPECT_EQ(T->orientation(), Qt::Horizontal);
        EXPECT_EQ(T->tickPosition(), QSlider::TicksBelow);
        EXPECT_EQ(T->tickInterval(), 10);
        EXPECT_EQ(T->singleStep(), 1);
        EXPECT_EQ(T->pageStep(), 10);

        const TTrackBarRole& Role = TrackBarRoles[I];
        EXPECT_STREQ(Role.TrackBar, S.Name);
        EXPECT_EQ(Role.Minimum, S.Min);
        EXPECT_EQ(Role.Maximum, S.Max);
        EXPECT_EQ(Role.Start, S.Position);
        for (const char* Label : {Role.ValueLabel, Role.Marker, Role.Heading})
            EXPECT_TRUE(!Label || Form.findChild<QLabel*>(Label)) << Label;
    }
}

TEST_F(FormTest, FocusStartsOnTheFirstTrackBarAndTabCyclesTheFour)
{
    SetActiveWindow(&Form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
    EXPECT_EQ(QApplication::focusWidget(), Form.TrackBar1);
    for (QWidget* Next : {Form.TrackBar2, Form.TrackBar3, Form.TrackBar4, Form.TrackBar1}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), Next);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), Form.TrackBar4);

    // On a focused track bar an arrow key moves by 1 and a page key by 10.
    Form.TrackBar1->setFocus();
    QTest::keyClick(Form.TrackBar1, Qt::Key_Right);
    EXPECT_EQ(Form.TrackBar1->value(), 149);
    QTest::keyClick(Form.TrackBar1, Qt::Key_PageUp);
    EXPECT_EQ(Form.TrackBar1->value(), 159);
    EXPECT_EQ(Form.RotatePoints()->FMoveX, 159.0);
    EXPECT_EQ(Form.Label9->text(), "159");
}

TEST_F(FormTest, StartUpState)
{
    const TRotatePoints& R = *Form.RotatePoints();
    EXPECT_EQ(R.FMoveX, 148.0);
    EXPECT_EQ(R.FMoveY, 208.0);
    EXPECT_EQ(R.FAngle, 0.0);
    EXPECT_EQ(R.FScale, 1.0);
    EXPECT_EQ(R.Points(), (TPointExArray{{0, 0}, {0, 64}, {64, 64}, {64, 0}}));
    EXPECT_EQ(R.Center(), PointEx(32, 32));  // the source view has been painted
    EXPECT_EQ(Form.Label9->text(), "148");
    EXPECT_EQ(Form.Label10->text(), "208");
    EXPECT_EQ(Form.Label11->text(), "0");

    const QImage& Preview = *Form.PreviewBitmap();
    EXPECT_EQ(Preview.size(), QSize(64, 64));
    EXPECT_EQ(Preview.format(), QImage::Format_Indexed8);
    ASSERT_EQ(Preview.colorCount(), 256);
    EXPECT_EQ(Preview.color(0), qRgb(255, 255, 255));
    EXPECT_EQ(Preview.color(128), qRgb(127, 127, 127));
    EXPECT_EQ(Preview.color(255), qRgb(0, 0, 0));
    EXPECT_EQ(Form.ViewBitmap()->size(), QSize(360, 480));
    EXPECT_TRUE(Form.PaintBox1->testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_TRUE(Form.PaintBox2->testAttribute(Qt::WA_OpaquePaintEvent));
}

TEST(FormCreate, CentreIsUnsetUntilTheSourceViewPaints)
{
    TFormUnderTest Form;  // never shown
    EXPECT_EQ(Form.RotatePoints()->Center(), PointEx(0, 0));
    EXPECT_NE(Form.Label9->text(), "Label9");
}

TEST_F(FormTest, Label12UsesTheRegionalDecimalSeparator)
{
    const QByteArray Expected = qgetenv("EXPECTED_DECIMAL_SEPARATOR");
    const QString Separator = Expected.isEmpty() ? QString(".") : QString(Expected);
    EXPECT_EQ(Form.Label12->text(), "1" + Separator + "00");
    // A screen reader reads the same words.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(Form.TrackBar4)->text(QAccessible::Value), "1" + Separator + "00");
    // And after a change, which the change handler formats.
    Form.TrackBar4->setValue(25);
    EXPECT_EQ(Form.Label12->text(), "2" + Separator + "50");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(Form.TrackBar4)->text(QAccessible::Value), "2" + Separator + "50");
}

struct TChange {
    const char* TrackBar;
    int Position;
    double TRotatePoints::*Parameter;
    double Value;
    const char* Label;
    const char* Text;
};

void PrintTo(const TChange& C, std::ostream* Out) { *Out << C.TrackBar << " at " << C.Position; }

class TrackBarChangeTest : public FormTest, public testing::WithParamInterface<TChange> {};

TEST_P(TrackBarChangeTest, WritesOneParameterAndOneLabel)
{
    const TChange C = GetParam();
    const TRotatePoints& R = *Form.RotatePoints();
    const double Old[] = {R.FMoveX, R.FMoveY, R.FAngle, R.FScale};
    const QString OldTexts[] = {Form.Label9->text(), Form.Label10->text(), Form.Label11->text(),
                                Form.Label12->text()};

    Form.findChild<QSlider*>(C.TrackBar)->setValue(C.Position);

    EXPECT_EQ(R.*C.Parameter, C.Value);
    EXPECT_EQ(Form.findChild<QLabel*>(C.Label)->text(), C.Text);
    double TRotatePoints::*const Parameters[] = {&TRotatePoints::FMoveX, &TRotatePoints::FMoveY,
                                                 &TRotatePoints::FAngle, &TRotatePoints::FScale};
    QLabel* Labels[] = {Form.Label9, Form.Label10, Form.Label11, Form.Label12};
    for (int i = 0; i < 4; ++i) {
        if (Parameters[i] != C.Parameter) {
            EXPECT_EQ(R.*Parameters[i], Old[i]);
        }
        if (Labels[i]->objectName() != C.Label) {
            EXPECT_EQ(Labels[i]->text(), OldTexts[i]);
        }
    }
    // The label grows to the right of its fixed left edge to fit its text.
    QLabel* Changed = Form.findChild<QLabel*>(C.Label);
    EXPECT_EQ(Changed->x(), 412);
    EXPECT_GE(Changed->width(), Changed->fontMetrics().horizontalAdvance(C.Text));
}

INSTANTIATE_TEST_SUITE_P(Table, TrackBarChangeTest, testing::Values(
    TChange{"TrackBar1", 0, &TRotatePoints::FMoveX, 0.0, "Label9", "0"},
    TChange{"TrackBar1", 360, &TRotatePoints::FMoveX, 360.0, "Label9", "360"},
    TChange{"TrackBar2", 480, &TRotatePoints::FMoveY, 480.0, "Label10", "480"},
    TChange{"TrackBar3", 90, &TRotatePoints::FAngle, std::numbers::pi / 2, "Label11", "90"},
    TChange{"TrackBar3", 360, &TRotatePoints::FAngle, 2 * std::numbers::pi, "Label11", "360"},
    TChange{"TrackBar3", 15, &TRotatePoints::FAngle, 0.26179938779914946, "Label11", "15"},
    TChange{"TrackBar4", 1, &TRotatePoints::FScale, 0.1, "Label12", "0.10"},
    TChange{"TrackBar4", 25, &TRotatePoints::FScale, 2.5, "Label12", "2.50"},
    TChange{"TrackBar4", 100, &TRotatePoints::FScale, 10.0, "Label12", "10.00"}),
    [](const auto& Info) {
        return std::string(Info.param.TrackBar) + "At" + std::to_string(Info.param.Position);
    });

// Counts the runs of a paint box's handler, which still does its work.
struct TPaintCounter {
    explicit TPaintCounter(TPaintBox* Box)
    {
        Box->OnPaint = [this, Inner = Box->OnPaint](QObject* Sender) {
            ++Count;
            Inner(Sender);
        };
    }
    int Count = 0;
};

TEST_F(FormTest, EveryNotificationRepaintsBothViewsAtOnce)
{
    TPaintCounter View(Form.PaintBox2), Preview(Form.PaintBox1);
    Form.TrackBar1Change(Form.TrackBar1);  // same position: same value, painted again
    EXPECT_EQ(View.Count, 1);
    EXPECT_EQ(Preview.Count, 1);
    EXPECT_EQ(Form.Label9->text(), "148");

    QObject Stranger;
    Form.TrackBar1Change(&Stranger);  // none of the four: nothing written, still repainted
    Form.TrackBar1Change(nullptr);
    EXPECT_EQ(View.Count, 3);
    EXPECT_EQ(Preview.Count, 3);
    EXPECT_EQ(Form.RotatePoints()->FMoveX, 148.0);

    Form.TrackBar3->setValue(45);  // a change by program notifies as well
    EXPECT_EQ(View.Count, 4);
    EXPECT_EQ(Preview.Count, 4);
}

// Counts the paint events that reach a widget.
class TPaintEvents : public QObject {
public:
    explicit TPaintEvents(QWidget* Widget) { Widget->installEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        Count += Event->type() == QEvent::Paint;
        return false;
    }
};

TEST_F(FormTest, StepPaintsTheViewsAloneAndTheThumbAndLabelAtTheNextPaint)
{
    TPaintCounter View(Form.PaintBox2), Preview(Form.PaintBox1);
    TPaintEvents Thumb(Form.TrackBar1), Label(Form.Label9);
    QTest::keyClick(Form.TrackBar1, Qt::Key_Right);
    EXPECT_EQ(View.Count, 1);
    EXPECT_EQ(Preview.Count, 1);
    EXPECT_EQ(Form.Label9->text(), "149");  // written before the views painted
    EXPECT_EQ(Thumb.Count, 0);
    EXPECT_EQ(Label.Count, 0);

    QApplication::processEvents();  // the window's next paint
    EXPECT_GE(Thumb.Count, 1);
    EXPECT_GE(Label.Count, 1);
    EXPECT_EQ(View.Count, 1);
}

// A step sends the screen only the part of the view around the old and the new outline; what the
// window then shows must be what a paint of the whole window shows, wherever the outline went.
TEST_F(FormTest, AfterEachStepTheScreenIsWhatAWholePaintShows)
{
    struct TStep {
        const char* Name;
        QSlider* TrackBar;
        int Position;
    };
    const TStep Steps[] = {
        {"nudged right", Form.TrackBar1, 149},    {"jumped across the view", Form.TrackBar1, 5},
        {"turned", Form.TrackBar3, 37},           {"grown past the view", Form.TrackBar4, 100},
        {"shrunk to a dot", Form.TrackBar4, 1},   {"moved off the right", Form.TrackBar1, 360},
        {"moved off the bottom", Form.TrackBar2, 480}, {"grown back into the view", Form.TrackBar4, 60},
        {"back home", Form.TrackBar2, 208},
    };
    // The view's device pixels, rounded inwards at a fractional scale.
    const double Scale = Form.devicePixelRatioF();
    const QRect Logical = Form.PaintBox2->geometry();
    const QRect View(QPoint(int(std::ceil(Logical.left() * Scale)), int(std::ceil(Logical.top() * Scale))),
                     QPoint(int((Logical.left() + Logical.width()) * Scale) - 1,
                            int((Logical.top() + Logical.height()) * Scale) - 1));
    for (const TStep& Step : Steps) {
        SCOPED_TRACE(Step.Name);
        Step.TrackBar->setValue(Step.Position);
        QApplication::processEvents();
        const QImage AfterStep = Screen().copy(View);
        Form.PaintBox2->repaint();
        const QImage Whole = Screen().copy(View);
        ASSERT_EQ(Whole.size(), View.size());
        QRect Differs;  // reported on failure: where the step left the screen stale
        for (int Y = 0; Y < Whole.height(); ++Y)
            for (int X = 0; X < Whole.width(); ++X)
                if (Whole.pixel(X, Y) != AfterStep.pixel(X, Y))
                    Differs |= QRect(X, Y, 1, 1);
        ASSERT_TRUE(Differs.isEmpty()) << "device pixels differ within (" << Differs.x() << ", " << Differs.y()
                                       << ") " << Differs.width() << " x " << Differs.height();
    }
}

TEST_F(FormTest, EndOfADragNotifiesWhereThePositionStays)
{
    TPaintCounter View(Form.PaintBox2);
    Form.TrackBar2->setSliderDown(true);
    EXPECT_EQ(View.Count, 0);
    Form.TrackBar2->setSliderDown(false);  // released where it was pressed
    EXPECT_EQ(View.Count, 1);
    EXPECT_EQ(Form.RotatePoints()->FMoveY, 208.0);
}

// The expected screen colour of a preview pixel that samples the picture at a whole position.
QRgb PictureGrey(int X, int Y) { int V = Picture().pixelIndex(X, Y); return qRgb(V, V, V); }

struct TViewCase {
    const char* Name;
    int MoveX, MoveY;
};

void PrintTo(const TViewCase& C, std::ostream* Out) { *Out << C.Name; }

class WholeTranslationViewTest : public FormTest, public testing::WithParamInterface<TViewCase> {};

TEST_P(WholeTranslationViewTest, PreviewShowsThePictureBlockOrWhite)
{
    const TViewCase C = GetParam();
    Form.TrackBar1->setValue(C.MoveX);
    Form.TrackBar2->setValue(C.MoveY);
    EXPECT_TRUE(ShowsPixels(Screen(), *Form.PaintBox1, [&](int X, int Y) {
        const bool Inside = C.MoveX + X < 360 && C.MoveY + Y < 480;
        return Inside ? PictureGrey(C.MoveX + X, C.MoveY + Y) : qRgb(255, 255, 255);
    }));
}

INSTANTIATE_TEST_SUITE_P(Positions, WholeTranslationViewTest, testing::Values(
    TViewCase{"StartUp", 148, 208}, TViewCase{"RightEdge", 330, 208},
    TViewCase{"PastTheCorner", 360, 480}, TViewCase{"Origin", 0, 0}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Outlines whose red pixels are known without the code: the lines x = Left and x = Right from Top
// to Bottom and y = Top and y = Bottom from Left to Right, as far as they lie in the view.
struct TOutlineCase {
    const char* Name;
    TTrackBarPositions Positions;
    int Left, Top, Right, Bottom;
};

void PrintTo(const TOutlineCase& C, std::ostream* Out) { *Out << C.Name; }

class UprightOutlineTest : public FormTest, public testing::WithParamInterface<TOutlineCase> {
protected:
    void SetPositions(const TTrackBarPositions& P)
    {
        Form.TrackBar1->setValue(P.MoveX);
        Form.TrackBar2->setValue(P.MoveY);
        Form.TrackBar3->setValue(P.Degrees);
        Form.TrackBar4->setValue(P.Tenths);
    }
};

TEST_P(UprightOutlineTest, SourceViewIsThePictureWithTheRedOutlineWhereItLiesInTheView)
{
    const TOutlineCase& C = GetParam();
    SetPositions(C.Positions);
    const auto IsOutline = [&](int X, int Y) {
        return ((X == C.Left || X == C.Right) && Y >= C.Top && Y <= C.Bottom) ||
               ((Y == C.Top || Y == C.Bottom) && X >= C.Left && X <= C.Right);
    };
    EXPECT_TRUE(ShowsPixels(Screen(), *Form.PaintBox2, [&](int X, int Y) {
        return IsOutline(X, Y) ? qRgb(255, 0, 0) : PictureGrey(X, Y);
    }));
}

INSTANTIATE_TEST_SUITE_P(Outlines, UprightOutlineTest, testing::Values(
    TOutlineCase{"StartUp", {148, 208, 0, 10}, 148, 208, 212, 272},
    // Twice the size at the origin: the corners lie beyond the top and the left edge.
    TOutlineCase{"OriginAtTwiceTheScale", {0, 0, 0, 20}, -32, -32, 96, 96},
    // Beyond the right and the bottom edge.
    TOutlineCase{"NearTheFarCorner", {330, 450, 0, 10}, 330, 450, 394, 514},
    // The square covers more than the view: no red pixel in it.
    TOutlineCase{"ScaleTen", {148, 208, 0, 100}, -140, -80, 500, 560}),
    [](const auto& Info) { return std::string(Info.param.Name); });

#if AFFINE_HAVE_MPFR
// A turned outline with a corner above the view, against the corners of the independent model: each
// corner in the view is red, every red pixel lies on an edge between the corners, and every edge is
// drawn as far as it lies in the view. At a fractional scale the screen shows each logical pixel
// where the nearest one lies give or take one (Qt 6.4 and 6.8 round that boundary apart), so there a
// pixel reads as red where a device pixel of it or on its rim is, and a red one may lie one further.
TEST_F(UprightOutlineTest, TurnedOutlineLeavingTheViewRunsThroughTheModelsCorners)
{
    const TTrackBarPositions P{20, 0, 30, 10};
    SetPositions(P);
    std::array<QPointF, 4> Corners;
    for (int i = 0; i < 4; ++i) {
        const TPoint Corner = Testing::ModelTruncate(Testing::ModelCorners(P)[i]);
        Corners[i] = QPointF(Corner.X, Corner.Y);
    }
    ASSERT_LT(Corners[0].y(), 0) << "the case no longer leaves the view";
    const QImage Shot = Screen();
    const QRect View(0, 0, 360, 480);
    const double Scale = Shot.devicePixelRatio();
    const bool Whole = Scale == std::floor(Scale);
    const QPoint Origin = Form.PaintBox2->mapTo(&Form, QPoint(0, 0));
    const auto Red = [&](int X, int Y) {
        return View.contains(X, Y) && ShownPixel(Shot, *Form.PaintBox2, X, Y) == qRgb(255, 0, 0);
    };
    const auto RedOrOnItsRim = [&](int X, int Y) {
        if (Whole || !View.contains(X, Y))
            return Red(X, Y);
        for (int DY = int(std::floor((Origin.y() + Y) * Scale)) - 1; DY <= int((Origin.y() + Y + 1) * Scale); ++DY)
            for (int DX = int(std::floor((Origin.x() + X) * Scale)) - 1; DX <= int((Origin.x() + X + 1) * Scale); ++DX)
                if (Shot.valid(DX, DY) && Shot.pixel(DX, DY) == qRgb(255, 0, 0))
                    return true;
        return false;
    };
    const double Near = Whole ? 1.5 : 2.5;
    const auto DistanceToOutline = [&](QPointF At) {
        double Nearest = 1e9;
        for (int i = 0; i < 4; ++i) {
            const QPointF A = Corners[i], B = Corners[(i + 1) % 4], AB = B - A;
            const double T = std::clamp(QPointF::dotProduct(At - A, AB) / QPointF::dotProduct(AB, AB), 0.0, 1.0);
            const QPointF Off = At - (A + T * AB);
            Nearest = std::min(Nearest, std::hypot(Off.x(), Off.y()));
        }
        return Nearest;
    };
    for (const QPointF& Corner : Corners) {
        if (View.contains(Corner.toPoint())) {
            EXPECT_TRUE(RedOrOnItsRim(Corner.x(), Corner.y())) << "corner " << Corner.x() << "," << Corner.y();
        }
    }
    int Stray = 0, Missing = 0;
    for (int Y = 0; Y < 480; ++Y)
        for (int X = 0; X < 360; ++X)
            Stray += Red(X, Y) && DistanceToOutline(QPointF(X, Y)) > Near;
    for (int i = 0; i < 4; ++i) {
        const QPointF A = Corners[i], B = Corners[(i + 1) % 4];
        const int Steps = int(2 * std::hypot(B.x() - A.x(), B.y() - A.y()));
        for (int Step = 0; Step <= Steps; ++Step) {
            const QPoint At = (A + (B - A) * Step / Steps).toPoint();
            if (!View.adjusted(1, 1, -1, -1).contains(At))
                continue;
            bool Drawn = false;
            for (int DY = -1; DY <= 1; ++DY)
                for (int DX = -1; DX <= 1; ++DX)
                    Drawn |= RedOrOnItsRim(At.x() + DX, At.y() + DY);
            Missing += !Drawn;
        }
    }
    EXPECT_EQ(Stray, 0) << "red pixels off the outline";
    EXPECT_EQ(Missing, 0) << "points of the outline in the view left undrawn";
}
#endif

TEST_F(FormTest, RotatedPreviewIsTheResampledBytesShownUnchanged)
{
    Form.TrackBar3->setValue(37);
    Form.TrackBar4->setValue(17);
    Form.TrackBar1->setValue(100);

    // The core on its own, from the committed picture file.
    TRotatePoints R;
    LoadWindowTransformer(R, {100, 208, 37, 17});
    std::vector<std::uint8_t> Bytes(64 * 64, 0);
    RenderPreview(R, GreyView(Picture()), {0, 0, 360, 480}, {Bytes.data(), 64, 64, 64}, 64, 64);

    const QImage Shot = Screen();
    EXPECT_TRUE(ShowsPixels(Shot, *Form.PaintBox1, [&](int X, int Y) { return Grey(255 - Bytes[Y * 64 + X]); }));
#if AFFINE_HAVE_MPFR
    for (const TPointEx& Corner : Testing::ModelCorners({100, 208, 37, 17})) {
        const TPoint Pixel = Testing::ModelTruncate(Corner);
        EXPECT_EQ(ShownPixel(Shot, *Form.PaintBox2, Pixel.X, Pixel.Y), qRgb(255, 0, 0));
    }
#endif
}

TEST(EmbeddedPicture, IsTheCommittedEightBitGreyBmp)
{
    QFile Resource(":/window/picture.bmp");
    ASSERT_TRUE(Resource.open(QIODevice::ReadOnly));
    const QByteArray Bytes = Resource.readAll();
    ASSERT_EQ(Bytes.size(), 173878);
    const auto U32 = [&](int At) { std::uint32_t V; std::memcpy(&V, Bytes.constData() + At, 4); return V; };
    const auto Field = [&](int At, int Size) {
        std::uint32_t V = 0;
        std::memcpy(&V, Bytes.constData() + At, Size);
        return V;
    };
    struct THeaderField {
        const char* Name;
        int At, Size;
        std::uint32_t Value;
    };
    const THeaderField Header[] = {
        {"signature", 0, 2, 'B' | 'M' << 8}, {"file size", 2, 4, 173878}, {"reserved 1", 6, 2, 0},
        {"reserved 2", 8, 2, 0},             {"pixel offset", 10, 4, 1078}, {"header size", 14, 4, 40},
        {"width", 18, 4, 360},
        {"height", 22, 4, 480},  // positive: bottom-up rows
        {"planes", 26, 2, 1},                {"bits per pixel", 28, 2, 8}, {"compression", 30, 4, 0},
        {"pixel data size", 34, 4, 172800},  {"horizontal resolution", 38, 4, 0},
        {"vertical resolution", 42, 4, 0},   {"colours used", 46, 4, 256}, {"important colours", 50, 4, 0}};
    for (const THeaderField& F : Header)
        EXPECT_EQ(Field(F.At, F.Size), F.Value) << F.Name;
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(U32(54 + 4 * i), std::uint32_t(i | i << 8 | i << 16)) << "palette entry " << i;

    // What the program reads is that picture, row 0 at the top.
    TFormUnderTest Form;
    const QImage& Loaded = Form.Image1->Picture();
    ASSERT_EQ(Loaded.format(), QImage::Format_Indexed8);
    for (int Y = 0; Y < 480; ++Y)
        ASSERT_EQ(std::memcmp(Loaded.constScanLine(Y), Picture().constScanLine(Y), 360), 0) << "row " << Y;
}

struct TAccessibleSliderCase {
    const char* TrackBar;
    const char* Name;
    const char* Marker;  // the caption or marker label tied to it
    const char* Value;   // the value label tied to it
    double Shown;        // the number the value label shows at the start
    double Step;         // what one key press adds to it
};

void PrintTo(const TAccessibleSliderCase& C, std::ostream* Out) { *Out << C.TrackBar; }

class AccessibleTrackBarTest : public FormTest, public testing::WithParamInterface<TAccessibleSliderCase> {};

bool LabelledBy(QAccessibleInterface* Target, QWidget* Label)
{
    for (const auto& [Other, Relation] : Target->relations(QAccessible::Label))
        if (Other->object() == Label)
            return true;
    return false;
}

TEST_P(AccessibleTrackBarTest, IsANamedSliderLabelledByItsCaptionAndValue)
{
    const TAccessibleSliderCase& C = GetParam();
    auto* TrackBar = Form.findChild<QSlider*>(C.TrackBar);
    QAccessibleInterface* Slider = QAccessible::queryAccessibleInterface(TrackBar);
    ASSERT_NE(Slider, nullptr);
    EXPECT_EQ(Slider->role(), QAccessible::Slider);
    EXPECT_EQ(Slider->text(QAccessible::Name), QString::fromUtf8(C.Name));
    EXPECT_TRUE(LabelledBy(Slider, Form.findChild<QLabel*>(C.Marker)));
    auto* ValueLabel = Form.findChild<QLabel*>(C.Value);
    EXPECT_TRUE(LabelledBy(Slider, ValueLabel));

    // The value a screen reader reads is the one on screen, and it follows a key press.
    QAccessibleValueInterface* Value = Slider->valueInterface();
    ASSERT_NE(Value, nullptr);
    EXPECT_EQ(Value->currentValue().toDouble(), C.Shown);
    EXPECT_EQ(Slider->text(QAccessible::Value), ValueLabel->text());
    EXPECT_EQ(Value->minimumStepSize().toDouble(), C.Step);
    const int Before = TrackBar->value();
    TrackBar->setFocus();
    QTest::keyClick(TrackBar, Qt::Key_Right);
    EXPECT_EQ(TrackBar->value(), Before + 1);
    EXPECT_DOUBLE_EQ(Value->currentValue().toDouble(), C.Shown + C.Step);
    EXPECT_EQ(Slider->text(QAccessible::Value), ValueLabel->text());
    // And a value set through assistive technology moves the track bar to it.
    Value->setCurrentValue(C.Shown);
    EXPECT_EQ(TrackBar->value(), Before);
}

INSTANTIATE_TEST_SUITE_P(Table, AccessibleTrackBarTest, testing::Values(
    TAccessibleSliderCase{"TrackBar1", "平行移動 X", "Label4", "Label9", 148, 1},
    TAccessibleSliderCase{"TrackBar2", "平行移動 Y", "Label5", "Label10", 208, 1},
    TAccessibleSliderCase{"TrackBar3", "回転角度(度)", "Label6", "Label11", 0, 1},
    TAccessibleSliderCase{"TrackBar4", "拡大率", "Label7", "Label12", 1.0, 0.1}),
    [](const auto& Info) { return std::string(Info.param.TrackBar); });

TEST_F(FormTest, ViewsAreGraphicsNamedByTheirLabels)
{
    for (auto [Box, Label] : {std::pair{Form.PaintBox2, Form.Label1}, std::pair{Form.PaintBox1, Form.Label8}}) {
        SCOPED_TRACE(Box->objectName().toStdString());
        QAccessibleInterface* View = QAccessible::queryAccessibleInterface(Box);
        ASSERT_NE(View, nullptr);
        EXPECT_EQ(View->role(), QAccessible::Graphic);
        EXPECT_EQ(View->text(QAccessible::Name), Label->text());
        EXPECT_FALSE(View->text(QAccessible::Description).isEmpty());
        EXPECT_TRUE(LabelledBy(View, Label));
    }
}

// A value label is exactly as wide as its text: it shrinks below its stored width and grows again.
TEST_F(FormTest, ValueLabelShrinksAndGrowsWithItsText)
{
    QLabel& Label = *Form.Label9;
    const auto Needed = [&](const char* Text) { return Label.fontMetrics().horizontalAdvance(Text); };
    Form.TrackBar1->setValue(0);
    EXPECT_EQ(Label.width(), Needed("0"));
    EXPECT_LT(Label.width(), 38);
    Form.TrackBar1->setValue(360);
    EXPECT_EQ(Label.width(), Needed("360"));
    Form.TrackBar1->setValue(7);
    EXPECT_EQ(Label.width(), Needed("7"));
    EXPECT_EQ(Label.x(), 412);
}

TEST_F(FormTest, ShrunkValueLabelLeavesNoTextBehind)
{
    QLabel& Label = *Form.Label9;
    const QRect Wide(Label.pos(), QSize(Label.fontMetrics().horizontalAdvance("360"), Label.height()));
    QTest::keyClick(Form.TrackBar1, Qt::Key_End);  // 360
    QApplication::processEvents();
    QTest::keyClick(Form.TrackBar1, Qt::Key_Home);  // 0
    QApplication::processEvents();
    const QImage Shown = Screen();
    const qreal Scale = Shown.devicePixelRatio();
    const QRgb Background = Form.palette().color(QPalette::Window).rgb();
    int Stale = 0;
    for (int Y = Wide.top(); Y <= Wide.bottom(); ++Y)
        for (int X = Label.x() + Label.fontMetrics().horizontalAdvance("0") + 2; X <= Wide.right(); ++X)
            Stale += Shown.pixel(QPoint(X, Y) * Scale) != Background;
    EXPECT_EQ(Stale, 0);
}

TEST(FormDestroy, ReleasesTheOwnedObjects)
{
    TFormUnderTest Form;
    Form.FormDestroy(&Form);
    EXPECT_EQ(Form.PreviewBitmap(), nullptr);
    EXPECT_EQ(Form.ViewBitmap(), nullptr);
    EXPECT_EQ(Form.RotatePoints(), nullptr);
    Form.FormDestroy(&Form);  // empty fields are skipped
}

}  // namespace
