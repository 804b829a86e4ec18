#include "Demonstration.h"

#include <algorithm>
#include <stdexcept>

#include "geometry/TrackBarValues.h"
#include "resampling/RenderPreview.h"

namespace Affine {

namespace {

// The pixels that an outline through Points covers: the aliased one-pixel pen keeps within its points.
TRect Bounds(const TPointArray& Points)
{
    TRect Result;
    for (const TPoint& P : Points)
        Result = Union(Result, {P.X, P.Y, P.X + 1, P.Y + 1});
    return Result;
}

}  // namespace

TDemonstration::TDemonstration(THost& Host, TConstGreyRaster Picture, const TColourTable& PictureColours)
    : FHost(Host), FPicture(Picture), FPictureColours(PictureColours)
{
}

void TDemonstration::FormCreate(int PreviewWidth, int PreviewHeight, int ViewWidth, int ViewHeight,
                                const TTrackBarPositions& Positions)
{
    FPreviewWidth = PreviewWidth;
    FPreviewHeight = PreviewHeight;
    FPreviewBitmap = std::make_unique<std::vector<std::uint8_t>>(std::size_t(PreviewWidth) * PreviewHeight);
    FHost.Fault("FormCreate");
    FViewWidth = ViewWidth;
    FViewHeight = ViewHeight;
    FViewBitmap = std::make_unique<std::vector<std::uint32_t>>(std::size_t(ViewWidth) * ViewHeight);
    FRotatePoints = std::make_unique<TRotatePoints>();
    FRotatePoints->SetRect({0, 0, PreviewWidth, PreviewHeight});
    SetParameters(*FRotatePoints, Positions);  // FMoveX, FMoveY, FAngle, FScale
}

void TDemonstration::FormDestroy()
{
    FPreviewBitmap.reset();
    FViewBitmap.reset();
    FRotatePoints.reset();
}

void TDemonstration::TrackBar1Change(std::optional<std::size_t> Bar, int Position)
{
    FHost.Fault("TrackBar1Change");
    if (!FRotatePoints)  // the create handler failed before making it
        throw std::runtime_error("The transformer was not created.");
    if (Bar) {
        WriteParameter(*FRotatePoints, TrackBarRoles.at(*Bar).Parameter, Position);
        FHost.ShowValue(*Bar, Position);
    }
    const TRect Change = OutlineChange();
    FRedrawAll = FRedrawAll || IsEmpty(Change);
    FRedraw = Union(FRedraw, Change);
    FHost.RepaintSourceView(Change);
}

// The part of the source view that the parameters just written can change: the outline as the
// view shows it and the outline that its next paint will draw. Everything else in the view is the
// picture, which the screen already shows. Empty, which repaints the whole view, until the view
// has shown an outline.
TRect TDemonstration::OutlineChange() const
{
    if (!FShownOutline)
        return {};
    // The view's paint has set the centre, which never moves again, so the outline it will draw
    // is the transformation of the points as they stand.
    TPointExArray Results;
    TPointArray Next;
    FRotatePoints->TransformInto(Results, Next);
    return Union(*FShownOutline, Bounds(Next));
}

void TDemonstration::PaintBox2Paint()
{
    FHost.Fault("PaintBox2Paint");
    if (!FViewBitmap || !FRotatePoints)
        return;  // the create handler failed before making them
    const TPixelRaster View = ViewBitmap();
    const int Rows = std::min(FViewHeight, FPicture.Height), Columns = std::min(FViewWidth, FPicture.Width);
    // The back buffer holds the last paint: after the change handler's writes only the part they
    // can change is drawn again (the old outline and the new), otherwise all of it.
    TRect Redraw{0, 0, FViewWidth, FViewHeight};
    if (!FRedrawAll && !IsEmpty(FRedraw) && Rows == FViewHeight && Columns == FViewWidth)
        Redraw = {std::max(FRedraw.Left, 0), std::max(FRedraw.Top, 0), std::min(FRedraw.Right, Columns),
                  std::min(FRedraw.Bottom, Rows)};
    else if (Rows < FViewHeight || Columns < FViewWidth)  // white where the picture does not reach
        std::fill(FViewBitmap->begin(), FViewBitmap->end(), 0xFFFFFFFFu);
    FLastRedraw = Redraw;
    const int Width = std::min(Redraw.Right, Columns) - Redraw.Left;
    for (int Y = Redraw.Top; Width > 0 && Y < std::min(Redraw.Bottom, Rows); ++Y)
        ExpandRow(FPictureColours, FPicture.Row(Y) + Redraw.Left, View.Row(Y) + Redraw.Left, Width);
    {
        const std::unique_ptr<TCanvas> Outline = FHost.OutlineCanvas(View);
        FRotatePoints->CalcCenter();
        FRotatePoints->Transform();
        FRotatePoints->Draw(*Outline, false);
    }
    FRedrawAll = false;
    FRedraw = {};
    FHost.TransferSourceView();
    FShownOutline = Bounds(FRotatePoints->IntResults());
    // The preview next, with the centre and parameters of the outline just drawn.
    FHost.RepaintPreview();
}

void TDemonstration::PaintBox1Paint()
{
    FHost.Fault("PaintBox1Paint");
    if (!FPreviewBitmap || !FRotatePoints)
        return;
    std::fill(FPreviewBitmap->begin(), FPreviewBitmap->end(), 0);  // entry 0 of the inverted ramp: white
    const TRect Bounds{0, 0, FViewWidth, FViewHeight};
    RenderPreview(*FRotatePoints, FPicture, Bounds, PreviewBitmap(), FPreviewWidth, FPreviewHeight);
    FHost.TransferPreview();
}

TGreyRaster TDemonstration::PreviewBitmap()
{
    if (!FPreviewBitmap)
        return {};
    return {FPreviewBitmap->data(), FPreviewWidth, FPreviewHeight, FPreviewWidth};
}

TPixelRaster TDemonstration::ViewBitmap()
{
    if (!FViewBitmap)
        return {};
    return {FViewBitmap->data(), FViewWidth, FViewHeight, FViewWidth};
}

void TDemonstration::ExpandPreview(const TColourTable& Colours, std::uint32_t* Out) const
{
    if (!FPreviewBitmap)
        return;
    for (int Y = 0; Y < FPreviewHeight; ++Y)
        ExpandRow(Colours, &(*FPreviewBitmap)[std::size_t(Y) * FPreviewWidth], Out + std::size_t(Y) * FPreviewWidth,
                  FPreviewWidth);
}

}  // namespace Affine
