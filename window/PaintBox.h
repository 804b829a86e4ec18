// A rectangle that its owner paints in OnPaint, on the box's Canvas.
//
// Repaint() paints the box before it returns, through Qt's own paint (QWidget::repaint()), so it
// works at every screen scale and on every platform. A box asked to repaint while another box is
// painting is painted right after that paint, still before the outer Repaint() returns; during a
// paint that Qt started itself it is scheduled for Qt's next paint instead. A repaint is never
// nested inside a paint, which Qt does not allow.
#pragma once

#include <QImage>
#include <QWidget>

#include "NotifyEvent.h"

class QPainter;

namespace Affine {

class TPaintBox : public QWidget {
    Q_OBJECT
public:
    explicit TPaintBox(QWidget* Parent = nullptr);

    TNotifyEvent OnPaint;

    // The painter of the paint under way, in the box's own logical pixels; valid inside OnPaint.
    QPainter& Canvas();
    // One block transfer of Image (8-bit indexed or RGB32) to the box's top-left corner, inside
    // OnPaint; only the part being painted reaches the screen. On a scaled screen each pixel
    // becomes a block of its own colour, never a blend.
    void BlockTransfer(const QImage& Image);
    // Only Area reaches the screen, and Qt keeps what the screen shows elsewhere; OnPaint still
    // paints the whole box. An empty Area, one outside the box, or a fractional screen scale
    // (where the painter's nearest pixels depend on where a part starts) repaints all of it.
    void Repaint(const QRect& Area = QRect());

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    int WholeScale() const;  // the screen's scale if it is a whole number, else 0

    QPainter* FCanvas = nullptr;
    QRect FPaintArea;  // the bounds of the paint under way, in the box's logical pixels
    QImage FFrame;  // the last image transferred, in the display's format and scale; reused
};

}  // namespace Affine
