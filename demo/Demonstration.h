// The demonstration without a window: the three objects that the create handler makes, and the
// handlers' own work, for the desktop window (window/Form1) and the web page (web/Page) alike. Each
// of them is a thin adapter: it finds the components, turns its platform's events into these calls
// and lends the model what only it has (a painter for the outline, the transfer of a back buffer to
// the screen, the value labels), through THost.
//
// The road of one track-bar move: the adapter finds which bar moved and calls TrackBar1Change,
// which writes that bar's parameter into the transformer, has the adapter show the value's text and
// repaints the source view at once (the part of it that the move can change). PaintBox2Paint draws
// the picture into the back buffer (only that part, after a change), sets the transformer's centre,
// transforms the square's corners, draws their outline, transfers the buffer and repaints the
// preview at once; PaintBox1Paint fills the preview with white, resamples the framed region into it
// and transfers it. Everything has been painted when TrackBar1Change returns.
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
