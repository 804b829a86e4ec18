#include "PainterCanvas.h"

#include <QPolygon>

namespace Affine {

namespace {

QPolygon ToPolygon(std::span<const TPoint> Points)
{
    QPolygon Polygon;
    Polygon.reserve(static_cast<qsizetype>(Points.size()));
    for (const TPoint& P : Points)
        Polygon.append(QPoint(P.X, P.Y));
    return Polygon;
}

}  // namespace

TBrushStyle TPainterCanvas::BrushStyle() const
{
    return FPainter.brush().style() == Qt::NoBrush ? TBrushStyle::bsClear : TBrushStyle::bsSolid;
}

void TPainterCanvas::SetBrushStyle(TBrushStyle Style)
{
    QBrush Brush = FPainter.brush();
    Brush.setStyle(Style == TBrushStyle::bsClear ? Qt::NoBrush : Qt::SolidPattern);
    FPainter.setBrush(Brush);
}

// Qt's aliased stroker may leave out the pixel of a vertex where two edges meet; an outline runs
// through every vertex it is given, so the vertices are set as points as well. A polyline, like a
// line, leaves out its final point.
void TPainterCanvas::Polyline(std::span<const TPoint> Points)
{
    const QPolygon Line = ToPolygon(Points);
    FPainter.drawPolyline(Line);
    FPainter.drawPoints(Line.constData(), Line.size() - 1);
}

void TPainterCanvas::Polygon(std::span<const TPoint> Points)
{
    const QPolygon Outline = ToPolygon(Points);
    FPainter.drawPolygon(Outline);
    FPainter.drawPoints(Outline);
}

}  // namespace Affine
