#include "PaintBox.h"

#include <QBackingStore>
#include <QPainter>
#include <QWindow>

#include <cstring>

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

void TPaintBox::BlockTransfer(const QImage& Image)
{
    // Painting straight into the window's 32-bit buffer at its own scale, the rows are copied as
    // they are (an RGB32 pixel is also an opaque premultiplied one); anywhere else, the painter.
    auto* Buffer = FDirect ? dynamic_cast<QImage*>(FDevice) : nullptr;
    const bool Plain = Buffer && Buffer->devicePixelRatio() == 1.0 &&
                       Image.format() == QImage::Format_RGB32 &&
                       (Buffer->format() == QImage::Format_RGB32 ||
                        Buffer->format() == QImage::Format_ARGB32_Premultiplied);
    if (!Plain) {
        Canvas().drawImage(QPoint(0, 0), Image);
        return;
    }
    const QRect Area = FArea.intersected(QRect(FArea.topLeft(), Image.size())).intersected(Buffer->rect());
    const qsizetype Bytes = qsizetype(Area.width()) * 4;
    for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
        std::memcpy(Buffer->scanLine(Y) + Area.left() * 4,
                    Image.constScanLine(Y - FArea.top()) + (Area.left() - FArea.left()) * 4, Bytes);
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
