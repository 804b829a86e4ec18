// The few drawing operations the geometry needs, so that it stays free of any GUI toolkit:
// the window backs this with a real painter, tests with a recorder.
#pragma once

#include <span>

#include "PointEx.h"

namespace Affine {

enum class TBrushStyle { bsSolid, bsClear };

class TCanvas {
public:
    virtual ~TCanvas() = default;

    virtual TBrushStyle BrushStyle() const = 0;
    virtual void SetBrushStyle(TBrushStyle Style) = 0;
    // Straight segments between consecutive points, drawn with the current pen.
    virtual void Polyline(std::span<const TPoint> Points) = 0;
    // The closed outline through the points with the current pen, filled with the current brush.
    virtual void Polygon(std::span<const TPoint> Points) = 0;
};

}  // namespace Affine
