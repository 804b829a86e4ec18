// The geometry's canvas drawn through a QPainter.
#pragma once

#include <QPainter>

#include "geometry/Canvas.h"

namespace Affine {

class TPainterCanvas : public TCanvas {
public:
    explicit TPainterCanvas(QPainter& Painter) : FPainter(Painter) {}

    TBrushStyle BrushStyle() const override;
    void SetBrushStyle(TBrushStyle Style) override;
    void Polyline(std::span<const TPoint> Points) override;
    // Fills the outline with the painter's current brush unless that is bsClear.
    void Polygon(std::span<const TPoint> Points) override;

private:
    // Borrowed: the painter must outlive this canvas, and brush changes made here stay on it.
    QPainter& FPainter;
};

}  // namespace Affine
