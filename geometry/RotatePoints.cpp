#include "RotatePoints.h"

namespace Affine { inline namespace AFFINE_EXTENDED_NAMESPACE {

void TRotatePoints::SetPoints(const TPointExArray& Points)
{
    FCount = static_cast<std::int32_t>(Points.size());
    FPoints.resize(Points.size());
    FIntPoints.resize(Points.size());
    FResults.resize(Points.size());
    FIntResults.resize(Points.size());
    for (std::size_t i = 0; i < Points.size(); ++i) {
        FPoints[i] = Points[i];
        FIntPoints[i] = PointExToPoint(Points[i]);
    }
}

void TRotatePoints::SetRect(const TRect& R) { SetPoints(RectToPointExArray(R)); }

void TRotatePoints::CalcCenter() { FCenter = PointExCentroid(FPoints); }

TPointEx TRotatePoints::TransformPoint(const TPointEx& P) const
{
    TPointEx R = P;
    RotatePointEx(R, FCenter, FAngle);
    ScalePointEx(R, FCenter, FScale);
    OffsetPointEx(R, FMoveX, FMoveY);
    return R;
}

TPointEx TRotatePoints::TransformPoint(const TPointEx& P, const TSinCos& SC) const
{
    TPointEx R = PointExAdd(RotateDelta(PointExSub(P, FCenter), SC), FCenter);
    ScalePointEx(R, FCenter, FScale);
    OffsetPointEx(R, FMoveX, FMoveY);
    return R;
}

void TRotatePoints::Transform() { TransformInto(FResults, FIntResults); }

void TRotatePoints::TransformInto(TPointExArray& Results, TPointArray& IntResults) const
{
    Results.resize(FCount);
    IntResults.resize(FCount);
    for (std::int32_t i = 0; i < FCount; ++i) {
        const TPointEx R = TransformPoint(FPoints[i]);
        Results[i] = R;
        IntResults[i] = PointExToPoint(R);
    }
}

void TRotatePoints::Draw(TCanvas& Canvas, bool AsPolyline) const
{
    DrawPolygon(Canvas, FIntResults, AsPolyline);
}

void DrawPolygon(TCanvas& Canvas, const TPointArray& Points, bool AsPolyline)
{
    if (Points.empty())
        return;
    const TBrushStyle Saved = Canvas.BrushStyle();
    if (AsPolyline) {
        Canvas.SetBrushStyle(TBrushStyle::bsSolid);
        TPointArray Closed(Points);
        Closed.push_back(Points.front());
        Canvas.Polyline(Closed);
    } else {
        Canvas.SetBrushStyle(TBrushStyle::bsClear);
        Canvas.Polygon(Points);
    }
    Canvas.SetBrushStyle(Saved);
}

} }  // namespace Affine::AFFINE_EXTENDED_NAMESPACE
