// Errors raised inside handlers: shown in an error box titled with the application's name, and the
// program goes on. The faults are injected through the window's handler seam.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <stdexcept>

#include "tests/support/ScreenPixels.h"
#include "window/FaultSeam.h"
#include "tests/support/FormUnderTest.h"

using namespace Affine;

namespace {

struct TErrorBox {
    QString Title, Text;
    QMessageBox::Icon Icon;
    const QWidget* Parent;  // the window it belongs to, which it stays in front of
    Qt::WindowModality Modality;
};

// Watches for error boxes from its construction on: reads each and closes it.
class TErrorBoxes {
public:
    TErrorBoxes()
    {
        QObject::connect(&FWatcher, &QTimer::timeout, [this] {
            for (QWidget* Top : QApplication::topLevelWidgets()) {
                auto* Open = qobject_cast<QMessageBox*>(Top);
                if (!Open || !Open->isVisible())
                    continue;
                Seen.push_back({Open->windowTitle(), Open->text(), Open->icon(), Open->parentWidget(),
                                Open->windowModality()});
                Open->done(QMessageBox::Ok);
            }
        });
        FWatcher.start(5);
    }
    // Whether a box is showing now, without letting the event loop run.
    static bool AnyOpen()
    {
        for (QWidget* Top : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(Top) && Top->isVisible())
                return true;
        return false;
    }
    // Lets the event loop run until Count boxes in all have been seen (a second at most), then until
    // everything queued so far has been handled: a box reported late would be among it.
    bool Await(std::size_t Count)
    {
        if (!QTest::qWaitFor([&] { return Seen.size() >= Count; }, 1000))
            return false;
        const auto Drained = std::make_shared<bool>(false);
        QMetaObject::invokeMethod(qApp, [Drained] { *Drained = true; }, Qt::QueuedConnection);
        return QTest::qWaitFor([&] { return *Drained; }, 5000) && Seen.size() == Count;
    }
    std::vector<TErrorBox> Seen;

private:
    QTimer FWatcher;
};

// Raise runs once, in the named handler; the fixture below clears the hook after each test.
void FailIn(std::string Handler, std::function<void()> Raise)
{
    HandlerFault = [=, Left = 1](const char* Where) mutable {
        if (Where == Handler && Left > 0) {
            --Left;
            Raise();
        }
    };
}

void FailIn(std::string Handler, std::string Message)
{
    FailIn(Handler, [=] { throw std::runtime_error(Message); });
}

// The window shown, and its handlers' hook cleared after each test.
class HandlerErrorTest : public testing::Test {
protected:
    void SetUp() override
    {
        Form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    }
    void TearDown() override { HandlerFault = nullptr; }
    TErrorBoxes Boxes;
    TFormUnderTest Form;
};

TEST_F(HandlerErrorTest, ChangeHandlerErrorIsShownAndTheProgramGoesOn)
{
    FailIn("TrackBar1Change", "Out of system resources.");
    Form.TrackBar1->setValue(200);
    // The box comes from the message loop once the handler has ended, never from a nested loop
    // inside it.
    EXPECT_TRUE(Boxes.Seen.empty() && !TErrorBoxes::AnyOpen()) << "the box opened inside the handler";
    ASSERT_TRUE(Boxes.Await(1));
    EXPECT_EQ(Boxes.Seen[0].Title, "AffineDemo");  // the application's name (window_main.cpp)
    EXPECT_EQ(Boxes.Seen[0].Text, "Out of system resources.");
    EXPECT_EQ(Form.RotatePoints()->FMoveX, 148.0);  // the rest of the branch was skipped

    Form.TrackBar1->setValue(201);
    EXPECT_EQ(Form.RotatePoints()->FMoveX, 201.0);
    EXPECT_EQ(Form.Label9->text(), "201");
    EXPECT_TRUE(Boxes.Await(1));
}

// The user has gone to another program when the error comes: the box still belongs to the window.
TEST_F(HandlerErrorTest, BoxBelongsToTheWindowWhenItIsNotActive)
{
    SetActiveWindow(nullptr);
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    FailIn("TrackBar1Change", "Out of system resources.");
    Form.TrackBar1->setValue(200);
    ASSERT_TRUE(Boxes.Await(1));
    EXPECT_EQ(Boxes.Seen[0].Parent, &Form);
    EXPECT_NE(Boxes.Seen[0].Modality, Qt::NonModal);
}

// An object whose events raise an error outside any of the window's handlers.
class TThrowingObject : public QObject {
public:
    bool event(QEvent*) override { throw std::runtime_error("The operation completed successfully."); }
};

// Each kind of error, wherever it is caught, in the same box: the application's name as its
// title, the error's message (or a stand-in where it has none) and the error icon; modal to the
// window, in front of it.
struct TErrorCase {
    const char* Name;
    std::function<void(TFormUnderTest&)> Raise;
    const char* Text;
};

void PrintTo(const TErrorCase& C, std::ostream* Out) { *Out << C.Name; }

class ErrorBoxTest : public HandlerErrorTest, public testing::WithParamInterface<TErrorCase> {};

TEST_P(ErrorBoxTest, ShowsTheMessageUnderTheApplicationsNameWithTheErrorIcon)
{
    GetParam().Raise(Form);
    ASSERT_TRUE(Boxes.Await(1));
    EXPECT_EQ(Boxes.Seen[0].Title, "AffineDemo");
    EXPECT_EQ(Boxes.Seen[0].Text, GetParam().Text);
    EXPECT_EQ(Boxes.Seen[0].Icon, QMessageBox::Critical);
    EXPECT_EQ(Boxes.Seen[0].Parent, &Form);
    EXPECT_NE(Boxes.Seen[0].Modality, Qt::NonModal);
}

INSTANTIATE_TEST_SUITE_P(Errors, ErrorBoxTest, testing::Values(
    TErrorCase{"StandardExceptionInAHandler", [](TFormUnderTest& Form) {
        FailIn("TrackBar1Change", "Out of system resources.");
        Form.TrackBar1->setValue(150);
    }, "Out of system resources."},
    TErrorCase{"JapaneseMessageInAHandler", [](TFormUnderTest& Form) {
        FailIn("TrackBar1Change", "システム リソースが不足しています。");  // UTF-8, as what() holds it
        Form.TrackBar1->setValue(150);
    }, "システム リソースが不足しています。"},
    TErrorCase{"OtherExceptionInAHandler", [](TFormUnderTest& Form) {
        FailIn("PaintBox1Paint", [] { throw 1332; });
        Form.TrackBar2->setValue(150);
    }, "Unknown error."},
    TErrorCase{"StandardExceptionOutsideAnyHandler", [](TFormUnderTest&) {
        TThrowingObject Object;
        QEvent Event(QEvent::User);
        QCoreApplication::sendEvent(&Object, &Event);  // through the application's notify
    }, "The operation completed successfully."}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(HandlerErrorTest, PaintHandlerErrorIsShownAndLaterPaintsWork)
{
    for (const char* Handler : {"PaintBox2Paint", "PaintBox1Paint"}) {
        SCOPED_TRACE(Handler);
        FailIn(Handler, "Canvas does not allow drawing");
        const std::size_t Before = Boxes.Seen.size();
        Form.TrackBar3->setValue(Form.TrackBar3->value() + 30);  // paints both views before it returns
        EXPECT_TRUE(Boxes.Seen.size() == Before && !TErrorBoxes::AnyOpen()) << "the box opened inside the paint";
        ASSERT_TRUE(Boxes.Await(Before + 1));
        EXPECT_EQ(Boxes.Seen.back().Text, "Canvas does not allow drawing");
    }
    // Both views paint again: the preview shows the picture's block at a new translation.
    Form.TrackBar3->setValue(0);
    Form.TrackBar1->setValue(100);
    const QImage& Picture = Form.Image1->Picture();
    EXPECT_TRUE(ShowsPixels(GrabScreen(Form), *Form.PaintBox1,
                            [&](int X, int Y) { return Picture.pixel(100 + X, 208 + Y); }));
}

TEST(CreateHandlerError, WindowIsStillShownAndOnlyMadeObjectsAreFreed)
{
    TErrorBoxes Boxes;
    HandlerFault = [](const char* Where) {
        if (std::string_view(Where) == "FormCreate")
            throw std::runtime_error("Not enough storage is available to process this command.");
    };
    TFormUnderTest Form;
    HandlerFault = nullptr;
    EXPECT_NE(Form.PreviewBitmap(), nullptr);  // made before the error
    EXPECT_EQ(Form.ViewBitmap(), nullptr);
    EXPECT_EQ(Form.RotatePoints(), nullptr);
    EXPECT_EQ(Form.Label9->text(), "Label9");

    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    ASSERT_TRUE(Boxes.Await(1));
    EXPECT_EQ(Boxes.Seen[0].Text, "Not enough storage is available to process this command.");
    Form.TrackBar1->setValue(10);  // no transformer: reported, and nothing breaks
    ASSERT_TRUE(Boxes.Await(2));
    EXPECT_EQ(Boxes.Seen[1].Text, "The transformer was not created.");
    Form.FormDestroy(&Form);
    EXPECT_EQ(Form.PreviewBitmap(), nullptr);
}

}  // namespace
