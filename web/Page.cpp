// The page's core: the window's handlers for the web page, compiled to WebAssembly. The page's
// script finds its components by the names this table gives, hands every change of a track bar to
// it, and puts the pixels of both views on the page as they come; everything it shows is computed
// here, by the same layers as the desktop program.
#include <emscripten/emscripten.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "demo/Demonstration.h"
#include "raster/BmpFile.h"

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

// The window's handlers for the page: the model's, with the page's canvases as the screen. The
// page's script sequences the repaints (the source view, then the preview) and shows the values.
class TPage : private TDemonstration::THost {
public:
    TPage(int ViewWidth, int ViewHeight, int PreviewWidth, int PreviewHeight, std::string FaultIn)
        : FaultIn(std::move(FaultIn)), FPicture(Picture()), FDemonstration(*this, FPicture.View(), CanvasTable(FPicture.Colours))
    {
        FPreviewColours = CanvasTable(InvertedGreyRamp());
        FPreview.resize(std::size_t(PreviewWidth) * PreviewHeight);
        // The window's bars start where its layout puts them.
        FDemonstration.FormCreate(PreviewWidth, PreviewHeight, ViewWidth, ViewHeight, StartPositions());
    }

    void TrackBarChange(int Bar, int Position)
    {
        FDemonstration.TrackBar1Change(std::size_t(Bar), Position);
    }

    // The source view: the picture, and over it the outline of the square as it now stands. The
    // page puts on its canvas only Put(), the part the paint drew again.
    const std::uint32_t* PaintSourceView()
    {
        FDemonstration.PaintBox2Paint();
        return FDemonstration.ViewBitmap().Bits;
    }

    const TRect& Put() const { return FDemonstration.LastRedraw(); }

    // The preview, with the centre and parameters of the outline last drawn.
    const std::uint32_t* PaintPreview()
    {
        FDemonstration.PaintBox1Paint();
        FDemonstration.ExpandPreview(FPreviewColours, FPreview.data());
        return FPreview.data();
    }

    const char* Text(std::string Value) { return (FText = std::move(Value)).c_str(); }

private:
    static TBitmap8 Picture()
    {
        TBitmap8 Result;
        if (!DecodeBmp({PictureFile, PictureFileSize}, Result))
            Fail("The picture could not be read.");
        return Result;
    }

    [[noreturn]] static void Fail(const char* Message)
    {
        EM_ASM({ throw new Error(UTF8ToString($0)); }, Message);
        __builtin_unreachable();
    }

    // A handler named in FaultIn stops with an error, as a fault inside it would: only in the
    // build of the page for its tests (affine_page_faults), never in the site that ships.
    void Fault(const char* Handler) override
    {
#ifdef AFFINE_PAGE_FAULTS
        if (FaultIn == Handler)
            Fail((std::string("A fault was put into ") + Handler + ".").c_str());
#else
        (void)Handler;
#endif
    }
    // The script shows the values and asks for each view's paint in turn.
    void ShowValue(std::size_t, int) override {}
    void RepaintSourceView(const TRect&) override {}
    void RepaintPreview() override {}
    std::unique_ptr<TCanvas> OutlineCanvas(const TPixelRaster& View) override
    {
        return std::make_unique<TRasterCanvas>(View, CanvasOrder(0xFFFF0000u));
    }
    // The script puts the pixels on the page.
    void TransferSourceView() override {}
    void TransferPreview() override {}

    std::string FaultIn;
    TBitmap8 FPicture;
    TDemonstration FDemonstration;
    TColourTable FPreviewColours{};
    std::vector<std::uint32_t> FPreview;
    std::string FText;
};

std::unique_ptr<TPage> Page;

const TTrackBarRole& Role(int Bar) { return TrackBarRoles.at(std::size_t(Bar)); }

}  // namespace

}  // namespace Affine

using namespace Affine;

// What the page's script calls, each exported by EMSCRIPTEN_KEEPALIVE alone. A bar is its index in
// the table of roles (0 for TrackBar1).
extern "C" {

EMSCRIPTEN_KEEPALIVE const char* AffineValueText(int Bar, int Position, const char* DecimalSeparator)
{
    return Page->Text(ValueText(Role(Bar).Parameter, Position, DecimalSeparator));
}

// The create handler: the views' bitmaps, the transformer and every bar's parameter at its start.
EMSCRIPTEN_KEEPALIVE void AffineFormCreate(int ViewWidth, int ViewHeight, int PreviewWidth, int PreviewHeight,
                                           const char* FaultIn)
{
    Page = std::make_unique<TPage>(ViewWidth, ViewHeight, PreviewWidth, PreviewHeight, FaultIn);
}

EMSCRIPTEN_KEEPALIVE void AffineTrackBarChange(int Bar, int Position) { Page->TrackBarChange(Bar, Position); }

// The views' pixels, each a row after the other, bytes red, green, blue, alpha.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* AffinePaintSourceView() { return Page->PaintSourceView(); }
// The part of the source view its last paint changed: left, top, right, bottom.
EMSCRIPTEN_KEEPALIVE const std::int32_t* AffineSourceViewPut() { return &Page->Put().Left; }
EMSCRIPTEN_KEEPALIVE const std::uint32_t* AffinePaintPreview() { return Page->PaintPreview(); }

}  // extern "C"
