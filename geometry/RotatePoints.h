// A point set with a centre and four parameters: rotate about the centre, then scale about it,
// then translate.
#pragma once

#include "Canvas.h"
#include "PointEx.h"

namespace Affine { inline namespace AFFINE_EXTENDED_NAMESPACE {

class TRotatePoints {
public:
    TRotatePoints() = default;  // the identity transformation about (0, 0)
    virtual ~TRotatePoints() = default;

    TRotatePoints(const TRotatePoints&) = delete;
    TRotatePoints& operator=(const TRotatePoints&) = delete;

    // Loads a copy of Points; the result arrays are resized and hold stale values until Transform.
    void SetPoints(const TPointExArray& Points);
    void SetRect(const TRect& R);
    // The centroid of the loaded points becomes the centre; the only way the centre moves.
    void CalcCenter();
    TPointEx TransformPoint(const TPointEx& P) const;
    // The same with the sine and cosine of FAngle given (SinCosEx(FAngle)), for callers that map
    // many points under one angle; the result is identical.
    TPointEx TransformPoint(const TPointEx& P, const TSinCos& SC) const;
    // Recomputes the results from the points, centre and parameters as they stand.
    void Transform();
    // What Transform would store, written to Results and IntResults instead, the object unchanged:
    // the outline that the next paint will draw.
    void TransformInto(TPointExArray& Results, TPointArray& IntResults) const;
    void Draw(TCanvas& Canvas, bool AsPolyline) const;

    // The unit's published state, read-only: the owner reads the results it draws, the tests the rest.
    std::int32_t Count() const { return FCount; }
    const TPointExArray& Points() const { return FPoints; }
    const TPointArray& IntPoints() const { return FIntPoints; }
    const TPointExArray& Results() const { return FResults; }
    const TPointArray& IntResults() const { return FIntResults; }
    const TPointEx& Center() const { return FCenter; }

    // Written directly by the owner; a write takes effect at the next transformation.
    double FMoveX = 0.0;
    double FMoveY = 0.0;
    double FAngle = 0.0;  // radians, clockwise on a Y-down screen
    double FScale = 1.0;

private:
    std::int32_t FCount = 0;
    TPointExArray FPoints;
    TPointArray FIntPoints;
    TPointExArray FResults;
    TPointArray FIntResults;
    TPointEx FCenter;
};

// Draws Points as a closed outline with the canvas's pen: a polyline back to the first point, or
// an unfilled polygon. The canvas's brush style is the same afterwards. The window draws polygons;
// the polyline mode belongs to the unit's drawing interface all the same.
void DrawPolygon(TCanvas& Canvas, const TPointArray& Points, bool AsPolyline);

} }  // namespace Affine::AFFINE_EXTENDED_NAMESPACE
