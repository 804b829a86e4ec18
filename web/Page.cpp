// The page's core: the window's handlers for the web page, compiled to WebAssembly. The page's
// script finds its components by the names this table gives, hands every change of a track bar to
// it, and puts the pixels of both views on the page as they come; everything it shows is computed
// here, by the same layers as the desktop program.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "geometry/TrackBarValues.h"
#include "resampling/Bitmap.h"
#include "resampling/ColourTable.h"
#include "resampling/RasterCanvas.h"
#include "resampling/RenderPreview.h"

namespace Affine {

extern const std::uint8_t PictureFile[];  // the picture file's bytes, generated at build time
extern const std::size_t PictureFileSize;

namespace {

// A canvas's pixels are bytes red, green, blue, alpha: as a little-endian word, 0xAABBGGRR.
std::uint32_t CanvasOrder(std::uint32_t Argb)
{
    return (Argb & 0xFF00FF00u) | (Argb >> 16 & 0xFFu) | (Argb & 0xFFu) << 16;
}

TColourTable CanvasTable(std::span<const std::uint32_t> Argb)
{
    std::vector<std::uint32_t> Colours(Argb.begin(), Argb.end());
    for (std::uint32_t& C : Colours)
        C = CanvasOrder(C);
    return MakeColourTable(Colours);
}

class TPage {
public:
    TPage(int ViewWidth, int ViewHeight, int PreviewWidth, int PreviewHeight)
        : FViewWidth(ViewWidth), FViewHeight(ViewHeight), FPreviewWidth(PreviewWidth), FPreviewHeight(PreviewHeight)
    {
        if (!DecodeBmp({PictureFile, PictureFileSize}, FPicture))
            Fail("The picture could not be read.");
        FPictureColours = CanvasTable(FPicture.Colours);
        FPreviewColours = CanvasTable(InvertedGreyRamp());
        FView.resize(std::size_t(ViewWidth) * ViewHeight);
        FPreviewBitmap.resize(std::size_t(PreviewWidth) * PreviewHeight);
        FPreview.resize(FPreviewBitmap.size());
        FRotatePoints.SetRect({0, 0, PreviewWidth, PreviewHeight});
        for (const TTrackBarRole& Role : TrackBarRoles)  // FMoveX, FMoveY, FAngle, FScale
            WriteParameter(FRotatePoints, Role.Parameter, Role.Start);
    }

    void TrackBarChange(int Bar, int Position)
    {
        Check("TrackBar1Change");
        WriteParameter(FRotatePoints, TrackBarRoles.at(std::size_t(Bar)).Parameter, Position);
    }

    // The source view: the picture, and over it the outline of the square as it now stands.
    const std::uint32_t* PaintSourceView()
    {
        Check("PaintBox2Paint");
        const int Rows = std::min(FViewHeight, FPicture.Height), Columns = std::min(FViewWidth, FPicture.Width);
        if (Rows < FViewHeight || Columns < FViewWidth)  // white where the picture does not reach
            std::fill(FView.begin(), FView.end(), CanvasOrder(0xFFFFFFFFu));
        for (int Y = 0; Y < Rows; ++Y)
            ExpandRow(FPictureColours, FPicture.View().Row(Y), &FView[std::size_t(Y) * FViewWidth], Columns);
        FRotatePoints.CalcCenter();
        FRotatePoints.Transform();
        TRasterCanvas Outline({FView.data(), FViewWidth, FViewHeight, FViewWidth}, CanvasOrder(0xFFFF0000u));
        FRotatePoints.Draw(Outline, false);
        return FView.data();
    }

    // The preview, with the centre and parameters of the outline last drawn.
    const std::uint32_t* PaintPreview()
    {
        Check("PaintBox1Paint");
        std::fill(FPreviewBitmap.begin(), FPreviewBitmap.end(), 0);  // white
        const TRect Bounds{0, 0, FViewWidth, FViewHeight};
        RenderPreview(FRotatePoints, FPicture.View(), Bounds,
                      {FPreviewBitmap.data(), FPreviewWidth, FPreviewHeight, FPreviewWidth}, FPreviewWidth,
                      FPreviewHeight);
        for (int Y = 0; Y < FPreviewHeight; ++Y)
            ExpandRow(FPreviewColours, &FPreviewBitmap[std::size_t(Y) * FPreviewWidth],
                      &FPreview[std::size_t(Y) * FPreviewWidth], FPreviewWidth);
        return FPreview.data();
    }

    const char* Text(std::string Value) { return (FText = std::move(Value)).c_str(); }

    // A handler named here stops with an error, as a fault inside it would (the page's tests).
    std::string FaultIn;

private:
    [[noreturn]] static void Fail(const char* Message)
    {
        EM_ASM({ throw new Error(UTF8ToString($0)); }, Message);
        __builtin_unreachable();
    }

    void Check(const char* Handler) const
    {
        if (FaultIn == Handler)
            Fail((std::string("A fault was put into ") + Handler + ".").c_str());
    }

    int FViewWidth, FViewHeight, FPreviewWidth, FPreviewHeight;
    TBitmap8 FPicture;
    TColourTable FPictureColours{}, FPreviewColours{};
    TRotatePoints FRotatePoints;
    std::vector<std::uint32_t> FView, FPreview;
    std::vector<std::uint8_t> FPreviewBitmap;
    std::string FText;
};

std::unique_ptr<TPage> Page;

const TTrackBarRole& Role(int Bar) { return TrackBarRoles.at(std::size_t(Bar)); }

}  // namespace

}  // namespace Affine

using namespace Affine;

// What the page's script calls. A bar is its index in the table of roles (0 for TrackBar1).
extern "C" {

EMSCRIPTEN_KEEPALIVE int AffineTrackBarCount() { return int(TrackBarRoles.size()); }

// Which: 0 the track bar's id, 1 its value label's, 2 its marker's, 3 its heading's ("" if none).
EMSCRIPTEN_KEEPALIVE const char* AffineTrackBarName(int Bar, int Which)
{
    const TTrackBarRole& R = Role(Bar);
    const char* Names[] = {R.TrackBar, R.ValueLabel, R.Marker, R.Heading ? R.Heading : ""};
    return Names[Which & 3];
}

// Which: 0 minimum, 1 maximum, 2 start, 3 positions per shown unit.
EMSCRIPTEN_KEEPALIVE int AffineTrackBarNumber(int Bar, int Which)
{
    const TTrackBarRole& R = Role(Bar);
    const int Numbers[] = {R.Minimum, R.Maximum, R.Start, R.PositionsPerUnit};
    return Numbers[Which & 3];
}

EMSCRIPTEN_KEEPALIVE const char* AffineValueText(int Bar, int Position, const char* DecimalSeparator)
{
    return Page->Text(ValueText(Role(Bar).Parameter, Position, DecimalSeparator));
}

// The create handler: the views' bitmaps, the transformer and every bar's parameter at its start.
EMSCRIPTEN_KEEPALIVE void AffineFormCreate(int ViewWidth, int ViewHeight, int PreviewWidth, int PreviewHeight,
                                           const char* FaultIn)
{
    Page = std::make_unique<TPage>(ViewWidth, ViewHeight, PreviewWidth, PreviewHeight);
    Page->FaultIn = FaultIn;
}

EMSCRIPTEN_KEEPALIVE void AffineTrackBarChange(int Bar, int Position) { Page->TrackBarChange(Bar, Position); }

// The views' pixels, each a row after the other, bytes red, green, blue, alpha.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* AffinePaintSourceView() { return Page->PaintSourceView(); }
EMSCRIPTEN_KEEPALIVE const std::uint32_t* AffinePaintPreview() { return Page->PaintPreview(); }

}  // extern "C"
