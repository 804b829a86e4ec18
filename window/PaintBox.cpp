#include "PaintBox.h"

#include <QPainter>
#include <QPointer>

#include <deque>

#include "HandlerErrors.h"

namespace Affine {

namespace {

int PaintsUnderWay = 0;    // paint events being handled, of any box
bool InRepaint = false;    // an outermost Repaint() is running
std::deque<QPointer<TPaintBox>> AskedDuringPaint;  // to paint once the current paint is done

}  // namespace

TPaintBox::TPaintBox(QWidget* Parent) : QWidget(Parent) {}

QPainter& TPaintBox::Canvas()
{
    Q_ASSERT(FCanvas);
    return *FCanvas;
}

void TPaintBox::paintEvent(QPaintEvent*)
{
    QPainter Painter(this);
    FCanvas = &Painter;
    ++PaintsUnderWay;
    if (OnPaint)
        RunHandler([this] { OnPaint(this); });
    --PaintsUnderWay;
    FCanvas = nullptr;
}

void TPaintBox::Repaint()
{
    if (PaintsUnderWay > 0) {
        if (InRepaint)
            AskedDuringPaint.emplace_back(this);
        else
            update();  // Qt's own paint is under way: its next one
        return;
    }
    InRepaint = true;
    repaint();
    while (!AskedDuringPaint.empty()) {
        const QPointer<TPaintBox> Next = AskedDuringPaint.front();
        AskedDuringPaint.pop_front();
        if (Next)
            Next->repaint();
    }
    InRepaint = false;
}

}  // namespace Affine
