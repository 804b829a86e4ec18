// The demonstration without a window: the three objects that the create handler makes, and the
// handlers' own work, for the desktop window (window/Form1) and the web page (web/Page) alike. Each
// of them is a thin adapter: it finds the components, turns its platform's events into these calls
// and lends the model what only it has (a painter for the outline, the transfer of a back buffer to
// the screen, the value labels), through THost.
//
// The road of one track-bar move:
// 1. The platform reports a change: the track bar's sliderChange, which Qt calls before it emits
//    valueChanged (window), or a key, pointer or wheel event handled by the page's script, which
//    moves the thumb and calls AffineTrackBarChange (page).
// 2. The adapter finds which bar moved and calls TrackBar1Change, which writes that bar's
//    parameter into the transformer, has the host show the value's text and repaints the source
//    view at once, limited to what the move can change (the old and the new outline's bounds).
// 3. PaintBox2Paint runs inside that repaint: it draws the picture into the back buffer (only that
//    part, after a change, the rest being the last paint's), sets the transformer's centre,
//    transforms the square's corners, draws their outline through the host's canvas, transfers the
//    buffer and repaints the preview at once.
// 4. PaintBox1Paint fills the preview with white, resamples the framed region into it
//    (RenderPreview: the fast path where it is exact, the per-pixel algorithm elsewhere) and
//    transfers it.
// Everything has been painted when TrackBar1Change returns. What "shown" and "transferred" mean is
// the host's: the window sets the label's text (shown at its next paint, after the two views) and
// draws the buffers through Qt's painter; the page (TPage) records the value's text and the parts
// transferred, and its script puts what one call recorded on the label and the canvases when the
// call returns (also when a fault stopped it midway). The page's first paint (AffineFormShow) is
// the host's repaint of the source view, and from it the preview's; the window's first paint is
// Qt's, which paints both boxes in its own order (the preview, with the centre not yet set, then
// the source view, which repaints the preview).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "geometry/Canvas.h"
#include "geometry/RotatePoints.h"
#include "geometry/TrackBarValues.h"
#include "raster/ColourTable.h"
#include "raster/RasterView.h"

namespace Affine {

class TDemonstration {
public:
    // What the window or the page does for the model.
    class THost {
    public:
        virtual ~THost() = default;
        // First thing in each handler, and in the create handler after its first object, with the
        // handler's name: where a test makes a handler fail. Nothing by default.
        virtual void Fault(const char* Handler) { (void)Handler; }
        // The bar at Position now shows its value (its label's text).
        virtual void ShowValue(std::size_t Bar, int Position) = 0;
        // The source view repainted at once, only Change where it is not empty; the window calls
        // PaintBox2Paint before this returns.
        virtual void RepaintSourceView(const TRect& Change) = 0;
        virtual void RepaintPreview() = 0;
        // A canvas that draws the outline in red into View, for the length of one paint.
        virtual std::unique_ptr<TCanvas> OutlineCanvas(const TPixelRaster& View) = 0;
        // The back buffer of the view, and the preview raster, to the screen.
        virtual void TransferSourceView() = 0;
        virtual void TransferPreview() = 0;
    };

    // Picture: the 8-bit picture that the views show, with its colour table in the back buffer's
    // pixel format; it must outlive the model.
    TDemonstration(THost& Host, TConstGreyRaster Picture, const TColourTable& PictureColours);

    // The preview raster (8 bits a pixel, shown through the inverted grey ramp), the source view's
    // back buffer (32 bits a pixel) and the transformer, loaded with the preview's client rectangle
    // and the bars' Positions.
    void FormCreate(int PreviewWidth, int PreviewHeight, int ViewWidth, int ViewHeight,
                    const TTrackBarPositions& Positions);
    void FormDestroy();
    // Bar is the first of TrackBarRoles that sent the change, none if no bar did.
    void TrackBar1Change(std::optional<std::size_t> Bar, int Position);
    void PaintBox2Paint();
    void PaintBox1Paint();

    // The objects, null before the create handler has made them and after the destroy handler.
    const TRotatePoints* RotatePoints() const { return FRotatePoints.get(); }
    TGreyRaster PreviewBitmap();
    TPixelRaster ViewBitmap();
    // The part of the back buffer that the source view's last paint drew again, inside the view:
    // all that the screen needs to take from it.
    const TRect& LastRedraw() const { return FLastRedraw; }
    // The preview's pixels through Colours, a row after the other, into Out (Width x Height).
    void ExpandPreview(const TColourTable& Colours, std::uint32_t* Out) const;

private:
    TRect OutlineChange() const;

    THost& FHost;
    TConstGreyRaster FPicture;
    TColourTable FPictureColours;
    int FPreviewWidth = 0, FPreviewHeight = 0, FViewWidth = 0, FViewHeight = 0;
    std::unique_ptr<std::vector<std::uint8_t>> FPreviewBitmap;
    std::unique_ptr<std::vector<std::uint32_t>> FViewBitmap;
    std::unique_ptr<TRotatePoints> FRotatePoints;
    std::optional<TRect> FShownOutline;  // the outline's pixels in the view's last transfer
    // What the back buffer's next paint must draw again: all of it, or the changes since its last.
    bool FRedrawAll = true;
    TRect FRedraw, FLastRedraw;
};

}  // namespace Affine
