// A canvas that remembers what was drawn on it, and with which brush style.
#pragma once

#include <vector>

#include "geometry/Canvas.h"

namespace Affine {

class TRecordingCanvas : public TCanvas {
public:
    enum class TKind { Polyline, Polygon };
    struct TCall {
        TKind Kind;
        TBrushStyle Style;
        TPointArray Points;
    };

    TBrushStyle BrushStyle() const override { return Style; }
    void SetBrushStyle(TBrushStyle S) override { Style = S; }
    void Polyline(std::span<const TPoint> P) override { Calls.push_back({TKind::Polyline, Style, {P.begin(), P.end()}}); }
    void Polygon(std::span<const TPoint> P) override { Calls.push_back({TKind::Polygon, Style, {P.begin(), P.end()}}); }

    TBrushStyle Style = TBrushStyle::bsSolid;
    std::vector<TCall> Calls;
};

}  // namespace Affine
