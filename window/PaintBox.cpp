#include "PaintBox.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>

#include "HandlerErrors.h"
#include "QtRaster.h"

namespace Affine {

namespace {

// The repaints of every box in the program. Qt forbids a repaint inside a paint, so a box asked to
// repaint while another one paints waits here and is painted once that paint is done, still inside
// the outermost Repaint().
class TRepaintQueue {
public:
    bool Painting() const { return FPaintsUnderWay > 0; }
    // Whether an outermost Repaint() is running, which will paint what is deferred.
    bool Draining() const { return FDraining; }

    template <typename Paint>
    void Painted(Paint&& Body)
    {
        ++FPaintsUnderWay;
        Body();
        --FPaintsUnderWay;
    }
    void Defer(TPaintBox* Box) { FDeferred.emplace_back(Box); }
    // Runs First, then paints every box deferred meanwhile, in order.
    template <typename Repaint>
    void Drain(Repaint&& First)
    {
        FDraining = true;
        First();
        while (!FDeferred.empty()) {
            const QPointer<TPaintBox> Next = FDeferred.front();
            FDeferred.pop_front();
            if (Next)
                Next->repaint();
        }
        FDraining = false;
    }

private:
    int FPaintsUnderWay = 0;  // paint events being handled, of any box
    bool FDraining = false;
    std::deque<QPointer<TPaintBox>> FDeferred;
};

TRepaintQueue& Repaints()
{
    static TRepaintQueue Queue;
    return Queue;
}

// Width pixels of one row of Frame from row Y of Image, from column Left on, each pixel repeated
// Scale times; an 8-bit pixel goes through Table.
void ScaleRow(const QImage& Image, int Y, int Left, int Width, const TColourTable& Table, int Scale,
              QRgb* __restrict Out)
{
    if (Image.format() == QImage::Format_Indexed8) {
        const uchar* In = Image.constScanLine(Y) + Left;
        if (Scale == 1) {
            ExpandRow(Table, In, Out, Width);
            return;
        }
        for (int X = 0; X < Width; ++X)
            for (int K = 0; K < Scale; ++K)
                Out[X * Scale + K] = Table.Entries[In[X]];
        return;
    }
    const auto* __restrict In = reinterpret_cast<const QRgb*>(Image.constScanLine(Y)) + Left;
    if (Scale == 2) {  // the common case, written so that the compiler vectorises it
        auto* Pairs = reinterpret_cast<quint64*>(Out);
        for (int X = 0; X < Width; ++X)
            Pairs[X] = quint64(In[X]) | quint64(In[X]) << 32;
        return;
    }
    for (int X = 0; X < Width; ++X)
        for (int K = 0; K < Scale; ++K)
            Out[X * Scale + K] = In[X];
}

}  // namespace

TPaintBox::TPaintBox(QWidget* Parent) : QWidget(Parent) {}

QPainter& TPaintBox::Canvas()
{
    Q_ASSERT(FCanvas);
    return *FCanvas;
}

void TPaintBox::BlockTransfer(const QImage& Image)
{
    // On a screen scaled by a whole factor the frame is made at the device's size, so that it
    // reaches the screen as a plain copy, each pixel an exact block; at a fractional scale the
    // painter picks the nearest pixel.
    const int Whole = WholeScale();
    const int Scale = Whole ? Whole : 1;
    const bool Indexed = Image.format() == QImage::Format_Indexed8;
    if (Scale == 1 && !Indexed) {
        Canvas().drawImage(QPoint(0, 0), Image);
        return;
    }
    Q_ASSERT(Indexed || Image.format() == QImage::Format_RGB32);
    const QSize Size = Image.size() * Scale;
    if (FFrame.size() != Size)
        FFrame = QImage(Size, QImage::Format_RGB32);
    FFrame.setDevicePixelRatio(Scale);
    // Only the part being painted is made, since only that reaches the screen; at a fractional
    // scale the nearest pixel of a screen pixel on its edge may lie just outside it.
    const QRect Made = Whole ? FPaintArea & Image.rect() : Image.rect();
    const TColourTable Table = ColourTableOf(Image);
    const qsizetype RowBytes = qsizetype(Made.width()) * Scale * 4;
    uchar* Rows = FFrame.bits() + qsizetype(Made.left()) * Scale * 4;
    for (int Y = Made.top(); Y <= Made.bottom(); ++Y) {
        uchar* First = Rows + qsizetype(Y) * Scale * FFrame.bytesPerLine();
        ScaleRow(Image, Y, Made.left(), Made.width(), Table, Scale, reinterpret_cast<QRgb*>(First));
        for (int K = 1; K < Scale; ++K)
            std::memcpy(First + K * FFrame.bytesPerLine(), First, std::size_t(RowBytes));
    }
    Canvas().drawImage(QPoint(0, 0), FFrame);
}

int TPaintBox::WholeScale() const
{
    const qreal Ratio = devicePixelRatioF();
    return Ratio == std::floor(Ratio) ? int(Ratio) : 0;
}

void TPaintBox::paintEvent(QPaintEvent* Event)
{
    QPainter Painter(this);
    FPaintArea = Event->rect();
    FCanvas = &Painter;
    Repaints().Painted([this] {
        if (OnPaint)
            RunHandler([this] { OnPaint(this); });
    });
    FCanvas = nullptr;
}

void TPaintBox::Repaint(const QRect& Area)
{
    TRepaintQueue& Queue = Repaints();
    if (Queue.Painting()) {
        if (Queue.Draining())
            Queue.Defer(this);
        else
            update();  // Qt's own paint is under way: its next one
        return;
    }
    // At a fractional scale the nearest pixels that the painter picks depend on where the painted
    // part starts, so a part could show a seam against the rest: the whole box is painted.
    const QRect Part = WholeScale() ? Area & rect() : QRect();
    Queue.Drain([&] {
        if (Part.isEmpty())
            repaint();
        else
            repaint(Part);
    });
}

}  // namespace Affine
