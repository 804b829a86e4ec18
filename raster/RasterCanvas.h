// The geometry's canvas drawn straight into a 32-bit raster, without a GUI toolkit, pixel for pixel
// as the window's painter draws it: Qt's raster engine with an aliased pen one pixel wide, and each
// vertex set as a point as well (window/PainterCanvas). A view drawn here is the window's view.
#pragma once

#include <climits>
#include <cstdint>

#include "RasterView.h"
#include "geometry/Canvas.h"

namespace Affine {

class TRasterCanvas : public TCanvas {
public:
    // Pen is stored into Target as it stands, in whatever byte order Target holds.
    TRasterCanvas(const TPixelRaster& Target, std::uint32_t Pen) : FTarget(Target), FPen(Pen) {}

    TBrushStyle BrushStyle() const override { return FBrush; }
    // The brush is remembered, never painted: the outlines drawn here are not filled.
    void SetBrushStyle(TBrushStyle Style) override { FBrush = Style; }
    void Polyline(std::span<const TPoint> Points) override;
    void Polygon(std::span<const TPoint> Points) override;

private:
    // One stroke's state, as Qt keeps it between the segments of one path so that consecutive
    // segments neither drop nor repeat the pixel where they meet.
    struct TStroke {
        TPoint LastPixel{INT_MIN, INT_MIN};
        int LastDirection = 0;
        bool LastAxisAligned = false;
    };

    void Path(std::span<const TPoint> Points, bool ImplicitClose);
    void Segment(TStroke& S, double X1, double Y1, double X2, double Y2, int Caps);
    void LastPointOf(TStroke& S, double X1, double Y1, double X2, double Y2) const;
    bool Clip(double& X1, double& Y1, double& X2, double& Y2, TStroke* S) const;
    void Pixel(int X, int Y);

    TPixelRaster FTarget;
    std::uint32_t FPen;
    TBrushStyle FBrush = TBrushStyle::bsSolid;
};

}  // namespace Affine
