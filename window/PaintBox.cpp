#include "PaintBox.h"

#include <QBackingStore>
#include <QPainter>
#include <QWindow>

#include "HandlerErrors.h"

namespace Affine {

namespace {
int QtPaintsUnderWay = 0;  // paints that Qt's own paint cycle is running
}

TPaintBox::TPaintBox(QWidget* Parent) : QWidget(Parent) {}

TPaintBox::~TPaintBox() = default;

QPainter& TPaintBox::Canvas()
{
    if (!FCanvas) {
        FCanvas = std::make_unique<QPainter>(FDevice ? FDevice : this);
        if (FDirect) {
            FCanvas->setClipRect(FArea);
            FCanvas->translate(FArea.topLeft());
        }
    }
    return *FCanvas;
}

void TPaintBox::ReleaseCanvas()
{
    if (!FCanvas)
        return;
    FCanvas.reset();
    if (FDirect) {
        QWidget* Top = window();
        Top->backingStore()->endPaint();
        Top->backingStore()->flush(FArea, Top->windowHandle());
        FDirect = false;
    }
}

void TPaintBox::RunOnPaint()
{
    if (OnPaint)
        RunHandler([this] { OnPaint(this); });
    ReleaseCanvas();
    FDevice = nullptr;
}

void TPaintBox::paintEvent(QPaintEvent*)
{
    ++QtPaintsUnderWay;
    FDevice = this;
    RunOnPaint();
    --QtPaintsUnderWay;
}

void TPaintBox::Repaint()
{
    QWidget* Top = window();
    QBackingStore* Store = Top->backingStore();
    const QWindow* Handle = Top->windowHandle();
    // Inside Qt's own paint cycle, or with nothing on screen, Qt's repaint is the right one.
    if (QtPaintsUnderWay > 0 || FDevice || !isVisible() || !Store || !Handle || !Handle->isExposed()) {
        repaint();
        return;
    }
    FArea = QRect(mapTo(Top, QPoint(0, 0)), size());
    Store->beginPaint(FArea);
    FDevice = Store->paintDevice();
    FDirect = true;
    // A box that the handler did not draw on still ends its paint, so that the buffer is released.
    Canvas();
    RunOnPaint();
}

}  // namespace Affine
